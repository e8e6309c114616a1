#include "app/dev/dev_output.h"

#include <string>

#include "platform/core/text_codec.h"
#include "runtime/vm/console_port.h"

namespace lumov {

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

void SplitConsoleOutput() {
  SetConsoleHandler(LineToStderr);
  SetPrintHandler(PrintToStdout);
}

}  // namespace lumov
