#include "pages/page_construction.h"

#include "frontend/class_file_trailer.h"
#include "frontend/compile_driver.h"
#include "pages/generator.h"
#include "pages/page_loader.h"
#include "platform/core/kernel_context.h"
#include "platform/core/scope_guard.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/files/cache_names.h"
#include "resources/files/file_fingerprint.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/generation_limit.h"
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
  // Said once a run: the page program could not be kept in Temp.
  bool warnedUnwritable = false;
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

// Pass 0 writes the creations and pass 1 the settings. All objects thus exist before a field is
// set, and a field value may name the object of any other generator.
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
  // The generator is written as a path and found when the program runs. A handle would be useless
  // here, since the file is reused after the page has been loaded anew.
  program.Add(name + ".setGenerator( getResource(\"" + FullName(gen) + "\").getTObject() );");
  program.Add(name + ".onGenerate();");
  // Only generators lying directly in usr.gen are shown or listed. The mode is tested by the
  // program itself, so one file serves both run and design mode.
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
  {
    TGenerationBound bound;
    RunToEnd(p);
  }
  Destroy(p);
}

void Generate(TValue*, int32_t, int32_t) {
  BuildPage();
}

int EvaluateForGenerators(std::string_view source) {
  TGenerationBound bound;
  return Evaluate(source, true);
}

// The hash that ties a page program to its page, of the page's path as spelt.
std::string PageHash(const std::string& pageFile) {
  return ExactPathHash(pageFile);
}

// A page program is rebuilt when it is missing, cut short or damaged (its
// checksum fails), made by another compiler or for another page, or older than
// the page file or any file the page is made of (linked lists, class
// sources). The answer, when it is still good, is its text.
std::optional<std::string> UpToDateProgram(const std::string& file, const std::string& pageFile) {
  const int64_t built = FileModifiedNanos(file);
  if (built < 0) return std::nullopt;
  std::optional<std::string> text = ReadFileBytes(file);
  if (!text || !IsIntactPageProgram(*text, PageHash(pageFile))) return std::nullopt;
  TPageFileEnum files;
  if (TResource* usr = AtRoot("usr")) usr->ForEach(files);
  if (FileModifiedNanos(pageFile) > built) return std::nullopt;
  for (const std::string& f : files.Files()) {
    if (FileModifiedNanos(f) > built) return std::nullopt;
  }
  return text;
}

// The program that constructs the current page, as source text with its
// trailer.
std::string AssembleProgram(const std::string& pageFile) {
  TMultiEvaluator program;
  program.Add("$_hashCode=getPageHashCode()-(" + std::to_string(FileFingerprint(pageFile)) + ");");
  program.Add("if (!$_design_mode) { for (p in $procs) p.kill();} $chars.clear();");
  if (TResource* usr = AtRoot("usr")) {
    TGenIterator iterator(program);
    iterator.SetPass(0);
    usr->ForEach(iterator);
    iterator.SetPass(1);
    usr->ForEach(iterator);
  }
  std::string text;
  for (const std::string& line : program.Lines()) text += line + "\r\n";
  AppendPageProgramTrailer(text, PageHash(pageFile));
  return text;
}

}  // namespace

void TGenIterator::Visit(TResource* resource) {
  if (auto* gen = dynamic_cast<TGenerator*>(resource)) {
    AddGeneratorStatements(program_, *gen, pass_);
  } else if (auto* global = dynamic_cast<TGlobalValue*>(resource)) {
    // Globals get their initial value in pass 0 only, in the order of the walk, so their
    // assignments lie among the creations.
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
  std::string path = ResolvePath(BoundedCacheName(name, pageFile), tempDir);
  // Only some characters of the path are kept, so two pages can come out the
  // same ("a b/" and "ab/", two folders of double-byte names, folders that
  // differ in case); a program made for another page sends this one to a
  // name with a hash of its own path.
  if (std::optional<std::string> there = ReadFileBytes(path + ".lumov")) {
    const std::string owner = PageProgramPageHash(*there);
    if (!owner.empty() && owner != PageHash(pageFile)) path += "_" + PageHash(pageFile);
  }
  return path + ".lumov";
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
  std::optional<std::string> source = UpToDateProgram(file, pageFile);
  bool inMemory = false;
  if (!source) {
    ConsolePrint("Page Reconstruction");
    source = AssembleProgram(pageFile);
    // The program goes beside its file and is renamed over it, so a player
    // starting at the same time never reads half of it. Temp is only a
    // cache: when it cannot be written the page runs from memory.
    if (!ReplaceFileBytes(file, *source)) {
      inMemory = true;
      if (!Construction().warnedUnwritable) {
        Construction().warnedUnwritable = true;
        ConsoleWarning(CatalogueText("warning: ") + HostPathText(file) +
                       " cannot be written; the page runs from memory.");
      }
    }
  }
  auto cls = std::make_unique<TRTTI>("eval");
  cls->SetSrc(file);
  if (inMemory) {
    CompileClassWithoutCache(*cls, *source, true);
  } else {
    CompileClass(*cls, *source, true);
  }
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

// From here on generator snippets report through Evaluate instead of the fallback in
// RunGeneratorSnippet.
void InstallPageConstruction() {
  InstallPageServices();
  SetGeneratorSnippetRunner(EvaluateForGenerators);
}

}  // namespace lumov
