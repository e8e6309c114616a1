#include "pages/page_construction.h"

#include "frontend/compile_driver.h"
#include "frontend/compiler_fingerprint.h"
#include "pages/generator.h"
#include "pages/page_loader.h"
#include "platform/core/kernel_context.h"
#include "platform/core/scope_guard.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/files/file_fingerprint.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

// The home folder pages are built below.
struct TConstruction {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kConstructionHome;
  std::string constructionHome;
};
TConstruction& Construction() {
  return KernelPart<TConstruction>();
}

// The version number that names construction files of this kernel.
constexpr const char* kConstructionPrefix = "i122_";

TResource* AtRoot(std::string_view path) {
  TResource* root = RootResource();
  return root ? root->Lookup(path) : nullptr;
}

void AddGeneratorStatements(TMultiEvaluator& program, TGenerator& gen, int pass) {
  const std::string& name = gen.Name();
  const std::string& className = gen.ClassName();
  TResource* found = AtRoot(className);
  auto* cls = dynamic_cast<TRTTI*>(found);
  if (pass == 0) {
    if (!found) {
      ShowError(name + CatalogueText(": Class") + className +
                    CatalogueText(" does not exist. Cannot create."),
                true);
    } else if (cls && !cls->compiled) {
      ConsolePrint(className + CatalogueText(" has not compiled yet. Cannot create Object."));
    } else if (cls) {
      program.Add(name + "=new " + className + "();");
    }
    return;
  }
  if (!cls) return;
  for (const auto& [field, value] : gen.InstAttrs()) {
    if (ClassHasField(*cls, field)) program.Add(name + "." + field + "=" + value + ";");
  }
  program.Add(name + ".setGenerator( getResource(\"" + FullName(gen) + "\").getTObject() );");
  program.Add(name + ".onGenerate();");
  if (ParentPath(FullName(gen)) == "usr.gen") {
    program.Add("if ($_design_mode==0) { appear(" + name + "); }else $chars.add(" + name + ");");
    program.Add("_n_refresh();");
  }
}

// Runs the construction class's main program to its end on a fresh object,
// then disposes of the object.
void RunConstruction(TRTTI& cls) {
  TfObject* o = NewInstance(&cls);
  TValue self = NullValue();
  SetObject(self, o);
  TScopeGuard dispose([&] {
    SetNull(self);
    if (o->refcount >= 0) DestroyInstance(o);
  });
  TProcess* p = CreateProcess(o, nullptr);
  RunToEnd(p);
  Destroy(p);
}

void Generate(TValue*, int32_t, int32_t) {
  BuildPage();
}

int EvaluateForGenerators(std::string_view source) {
  return Evaluate(source, true);
}

// The last line of a construction file names the compiler that wrote it.
std::string CompilerLine() {
  return "// compiler " + std::string(CompilerFingerprint());
}

bool WrittenByThisCompiler(const std::string& file) {
  std::optional<std::string> text = ReadTextLines(file);
  return text && text->ends_with(CompilerLine() + "\r\n");
}

// A construction file holds what the page was when it was written: it is out
// of date once the page file, or any file the page is made of (linked lists,
// class sources), has changed since, or when another compiler wrote it. A
// missing file is out of date too.
bool ConstructionOutOfDate(const std::string& file, const std::string& pageFile) {
  const int64_t built = FileModifiedNanos(file);
  if (built < 0 || !WrittenByThisCompiler(file)) return true;
  TPageFileEnum files;
  if (TResource* usr = AtRoot("usr")) usr->ForEach(files);
  if (FileModifiedNanos(pageFile) > built) return true;
  for (const std::string& f : files.Files()) {
    if (FileModifiedNanos(f) > built) return true;
  }
  return false;
}

}  // namespace

void TGenIterator::Visit(TResource* resource) {
  if (auto* gen = dynamic_cast<TGenerator*>(resource)) {
    AddGeneratorStatements(program_, *gen, pass_);
  } else if (auto* global = dynamic_cast<TGlobalValue*>(resource)) {
    if (pass_ == 0 && !global->InitText().empty()) {
      program_.Add(global->Name() + "=" + global->InitText() + ";");
    }
  }
}

std::string ConstructionFileName(const std::string& pageFile, const std::string& home) {
  std::string relative = MakeRelative(pageFile, home);
  std::string name = kConstructionPrefix;
  for (size_t i = 0; i < relative.size(); ++i) {
    char c = relative[i];
    if (c == '.' && i + 1 < relative.size() && relative[i + 1] == '.') {
      name += '@';
      ++i;
    } else if (c == '@' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               (c >= '0' && c <= '9')) {
      name += c;
    }
  }
  std::string tempDir = ResolvePath("Temp", home);
  if (!DirectoryExists(tempDir)) MakeDirectories(tempDir);
  return ResolvePath(name, tempDir) + ".lumov";
}

void SetConstructionHome(const std::string& home) {
  Construction().constructionHome = home;
}

void BuildPage() {
  const std::string& pageFile = PageState().currentPageFile;
  if (pageFile.empty()) return;
  std::string home =
      Construction().constructionHome.empty() ? ResourceBaseDir() : Construction().constructionHome;
  std::string file = ConstructionFileName(pageFile, home);
  if (ConstructionOutOfDate(file, pageFile)) {
    ConsolePrint("Page Reconstruction");
    TMultiEvaluator program;
    program.Add("$_hashCode=getPageHashCode()-(" + std::to_string(FileFingerprint(pageFile)) +
                ");");
    program.Add("if (!$_design_mode) { for (p in $procs) p.kill();} $chars.clear();");
    if (TResource* usr = AtRoot("usr")) {
      TGenIterator iterator(program);
      iterator.SetPass(0);
      usr->ForEach(iterator);
      iterator.SetPass(1);
      usr->ForEach(iterator);
    }
    std::vector<std::string> lines = program.Lines();
    lines.push_back(CompilerLine());
    if (!WriteTextLines(file, lines)) {
      ShowError(HostPathText(file) + CatalogueText(" cannot be written."), true);
      return;
    }
  }
  std::optional<std::string> source = ReadTextLines(file);
  if (!source) return;
  auto cls = std::make_unique<TRTTI>("eval");
  cls->SetSrc(file);
  CompileClass(*cls, *source, true);
  if (cls->compiled) {
    try {
      RunConstruction(*cls);
    } catch (const ERuntimeError& e) {
      ShowError(e.Message(), true);
    }
  }
}

const TNativeGroup& PageConstructionNatives() {
  static const TNativeGroup group = {
      {"classes.lang.Boot", "generate", Generate},
  };
  return group;
}

void InstallPageConstruction() {
  InstallPageServices();
  SetGeneratorSnippetRunner(EvaluateForGenerators);
}

}  // namespace lumov
