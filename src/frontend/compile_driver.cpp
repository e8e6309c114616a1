#include "frontend/compile_driver.h"

#include "frontend/class_file.h"
#include "frontend/compile_context.h"
#include "frontend/grammar_component.h"
#include "frontend/result_list.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/time_slots.h"

namespace lumov {
namespace {

TCompileErrorInfo lastError;

void Report(bool report, const std::string& text, const std::string& path, int32_t offset) {
  lastError = {text, offset};
  if (report) CompileErrorAt(text, path, offset, true);
}

}  // namespace

const TCompileErrorInfo& LastCompileError() {
  return lastError;
}

int CompileClass(TRTTI& cls, const std::string& source, bool report) {
  const std::string& path = cls.Src();
  std::string classFile;
  if (!path.empty()) {
    ConsolePrint("Compiling " + MakeRelative(path, ResourceBaseDir()));
    classFile = ClassFileName(cls);
    if (!HomeDirectory().empty() && FileExists(classFile)) {
      try {
        if (ReadClassFile(cls, classFile)) return 0;
      } catch (const ERuntimeError&) {
        ConsolePrint("not a valid Class File");
      }
      cls.Reset();
      cls.superclass = nullptr;
    }
  }

  TimeSlotStart(10);
  std::unique_ptr<TLexList> tokens = KernelGrammar().Tokenize(source);
  tokens->RemoveRule("COMM");
  std::unique_ptr<TResList> tree = KernelGrammar().Parse(*tokens);
  TimeSlotStop(10);
  if (!tree) {
    cls.failed = true;
    // The file is named as a person finds it on this host.
    Report(report, CatalogueText("Syntax Error") + HostPathText(path), path,
           static_cast<int32_t>(tokens->LastAcceptedOffset()));
    return 1;
  }

  TContext context;
  context.root = RootResource();
  context.cls = &cls;
  context.sourceStart = source.data();
  cls.failed = false;
  try {
    tree->Generate(context);
  } catch (const ERuntimeError& e) {
    cls.failed = true;
    Report(report, e.Message(), path, context.statementOffset);
    return 1;
  }
  if (!classFile.empty() && cls.compiled && !HomeDirectory().empty()) {
    WriteClassFile(cls, classFile);
  }
  return 0;
}

void InstallClassCompiler() {
  SetClassCompiler(CompileClass);
}

}  // namespace lumov
