/*
 * Turns kernel text from code page 932 into UTF-8 lines and picks the stream for each kind of
 * kernel output through one host object handed to the kernel.
 */
#include "app/dev/dev_output.h"

#include <string>

#include "platform/core/text_codec.h"
#include "runtime/vm/kernel_host.h"

namespace lumov {
namespace {

// lumov-dev's kernel host: the routing above.
class TDevHost final : public TKernelHost {
 public:
  void ConsoleLine(std::string_view text) override {
    if (verbose) LineToStderr(text);
  }
  void ScriptPrint(std::string_view text) override { PrintToStdout(text); }
  void Warning(std::string_view text) override { LineToStderr(text); }
  void MessageBox(std::string_view text) override { LineToStderr(text); }

  bool verbose = false;
};

}  // namespace

void WriteKernelLine(FILE* out, std::string_view kernelText) {
  std::string line = Cp932ToUtf8(kernelText);
  line.push_back('\n');
  // Text and newline go out in one write, and the flush keeps the two streams in order on a shared
  // terminal.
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
  // Static so that the pointer given to SetKernelHost outlives this call.
  static TDevHost host;
  host.verbose = verbose;
  SetKernelHost(&host);
}

}  // namespace lumov
