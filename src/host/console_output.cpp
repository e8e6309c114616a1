/*
 * Passes kernel texts to the log and the standard streams. Stream lines are converted from code
 * page 932 to UTF-8 and flushed one by one, so none waits in the buffer.
 */
#include "host/console_output.h"

#include <cstdio>
#include <string>

#include "host/log_output.h"
#include "platform/core/text_codec.h"
#include "runtime/vm/kernel_host.h"

namespace lumov {
namespace {

bool verboseConsole = false;

void WriteUtf8Line(FILE* out, std::string_view text) {
  std::string line = Cp932ToUtf8(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

}  // namespace

void TPlayerHost::ConsoleLine(std::string_view text) {
  WriteLogLine(text);
  if (verboseConsole) WriteUtf8Line(stderr, text);
}

void TPlayerHost::ScriptPrint(std::string_view text) {
  WriteUtf8Line(stdout, text);
  // With the log on standard output, a second write would show the printed line twice.
  if (!LogOutputIsStdout()) WriteLogLine(text);
}

void TPlayerHost::Warning(std::string_view text) {
  WriteLogLine(text);
  WriteUtf8Line(stderr, text);
}

void TPlayerHost::MessageBox(std::string_view text) {
  WriteLogLine(std::string(kMessageBoxMark) + std::string(text));
  WriteUtf8Line(stderr, text);
}

TPlayerHost& PlayerHost() {
  static TPlayerHost host;
  return host;
}

void InstallConsoleOutput() {
  SetKernelHost(&PlayerHost());
}

void SetConsoleVerbose(bool verbose) {
  verboseConsole = verbose;
}

}  // namespace lumov
