// lumov-dev compile FILE [MORE ...]: compiles the first class and prints its
// code — the main program, then each of its own methods in slot order — as
// listings with their compiled-info records. The other files are classes it
// builds on (a superclass of its own), compiled first and not listed. An error
// is reported on standard error as FILE:LINE:COLUMN: MESSAGE with the source
// line and a caret (exit 1).
#include <cstdio>
#include <string>

#include "app/dev/dev_command.h"
#include "app/dev/dev_output.h"
#include "app/dev/dev_session.h"
#include "frontend/compile_driver.h"
#include "frontend/compiled_info.h"
#include "frontend/error_report.h"
#include "platform/core/text_codec.h"
#include "resources/classes/class_resource.h"
#include "runtime/vm/function.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

void PrintLine(const std::string& kernelText) {
  std::string line = Cp932ToUtf8(kernelText);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintBlock(const std::string& header, const TCodeBlock* block) {
  PrintLine("== " + header);
  if (!block) return;
  std::vector<std::string> lines;
  try {
    ListCode(block->Code(), block->ByteLength(), lines);
  } catch (const ERuntimeError& e) {
    lines.push_back(e.Message());
  }
  if (auto* info = dynamic_cast<const TCompiledInfo*>(block)) info->Dump(lines);
  for (const std::string& l : lines) PrintLine(l);
}

void PrintError(const TRTTI& cls) {
  const TCompileErrorInfo& error = LastCompileError();
  std::string message = cls.compiled || cls.failed ? error.message : "superclass is not compiled";
  TTraceList at{{cls.Src(), error.offset, "", ""}};
  WriteKernelLine(stderr, FormatErrorReport(message, at));
}

struct TSourceClass {
  std::string file;
  TRTTI* cls = nullptr;
  std::string source;
};

// Compiles the classes in passes, as initialization does, so that they may be
// given in any order; a class whose superclass never compiles stays as it
// is. False (with the error) when one fails.
bool CompileInPasses(std::vector<TSourceClass>& classes) {
  for (bool progress = true; progress;) {
    progress = false;
    for (TSourceClass& c : classes) {
      if (c.cls->compiled) continue;
      if (CompileClass(*c.cls, c.source, false) != 0 || c.cls->failed) {
        PrintError(*c.cls);
        return false;
      }
      progress = progress || c.cls->compiled;
    }
  }
  return true;
}

int RunCompile(int argc, char** argv) {
  TDevSession session;
  std::vector<std::string> files;
  if (!session.ParseArguments(argc, argv, files) || files.empty()) {
    std::fprintf(stderr,
                 "usage: lumov-dev compile [--home DIR] [-v] FILE.lumov [MORE.lumov ...]\n");
    return 1;
  }
  SplitConsoleOutput(session.Verbose());
  if (!session.Boot()) return 1;
  std::vector<TSourceClass> classes;
  for (const std::string& f : files) {
    TSourceClass c{f, session.AddClassFile(f), {}};
    if (!c.cls) return 1;
    std::optional<std::string> source = session.ReadSource(f);
    if (!source) return 1;
    c.source = std::move(*source);
    classes.push_back(std::move(c));
  }
  TRTTI* cls = classes[0].cls;
  std::vector<TSourceClass> others(classes.begin() + 1, classes.end());
  if (!CompileInPasses(others)) return 1;
  if (CompileClass(*cls, classes[0].source, false) != 0 || !cls->compiled) {
    PrintError(*cls);
    return 1;
  }
  PrintBlock("main", cls->mainCode.get());
  for (TFunction* m : cls->methods) {
    if (m->Owner() != cls || m->IsNative()) continue;
    PrintBlock(m->GetName(), static_cast<TNormalFunction*>(m)->code.get());
  }
  return 0;
}

TDevCommandRegistration registration{
    {"compile", "compile [--home DIR] [-v] FILE.lumov [MORE.lumov ...]",
     "compile a class (with the classes it builds on) and list its code", RunCompile}};

}  // namespace
}  // namespace lumov
