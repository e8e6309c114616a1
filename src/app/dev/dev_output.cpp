/*
 * Converts kernel text from code page 932 to UTF-8 and sends it to a standard stream; the handlers
 * set up here all write through WriteKernelLine, except the one that drops lines.
 */
#include "app/dev/dev_output.h"

#include <string>

#include "platform/core/text_codec.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

void DropLine(std::string_view) {}

}  // namespace

void WriteKernelLine(FILE* out, std::string_view kernelText) {
  std::string line = Cp932ToUtf8(kernelText);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

void PrintToStdout(std::string_view text) {
  WriteKernelLine(stdout, text);
}
void LineToStderr(std::string_view text) {
  WriteKernelLine(stderr, text);
}

void SplitConsoleOutput(bool verbose) {
  SetConsoleHandler(verbose ? LineToStderr : DropLine);
  SetPrintHandler(PrintToStdout);
  SetWarningHandler(LineToStderr);
  // Changes one hook in a copy of the current set, so that the others stay installed.
  TConsoleHooks hooks = ConsoleHooks();
  hooks.messageBox = LineToStderr;
  SetConsoleHooks(hooks);
}

}  // namespace lumov
