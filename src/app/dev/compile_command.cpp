// lumov-dev compile FILE: compiles one class and prints its code — the main
// program, then each of its own methods in slot order — as listings with
// their compiled-info records. An error is reported on standard error as
// FILE:LINE:COLUMN: MESSAGE with the source line and a caret (exit 1).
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

int RunCompile(int argc, char** argv) {
  TDevSession session;
  std::vector<std::string> files;
  if (!session.ParseArguments(argc, argv, files) || files.size() != 1) {
    std::fprintf(stderr, "usage: lumov-dev compile [--home DIR] [-v] FILE.lumov\n");
    return 1;
  }
  SplitConsoleOutput(session.Verbose());
  if (!session.Boot()) return 1;
  TRTTI* cls = session.AddClassFile(files[0]);
  if (!cls) return 1;
  std::optional<std::string> source = session.ReadSource(files[0]);
  if (!source) return 1;
  if (CompileClass(*cls, *source, false) != 0 || !cls->compiled) {
    const TCompileErrorInfo& error = LastCompileError();
    std::string message =
        cls->compiled || cls->failed ? error.message : "superclass is not compiled";
    TTraceList at{{cls->Src(), error.offset, "", ""}};
    WriteKernelLine(stderr, FormatErrorReport(message, at));
    return 1;
  }
  PrintBlock("main", cls->mainCode.get());
  for (TFunction* m : cls->methods) {
    if (m->Owner() != cls || m->IsNative()) continue;
    PrintBlock(m->GetName(), static_cast<TNormalFunction*>(m)->code.get());
  }
  return 0;
}

TDevCommandRegistration registration{{"compile", "compile [--home DIR] [-v] FILE.lumov",
                                      "compile a class and list its code", RunCompile}};

}  // namespace
}  // namespace lumov
