#include "host/console_output.h"

#include <cstdio>
#include <string>

#include "host/log_output.h"
#include "platform/core/text_codec.h"
#include "runtime/vm/kernel_host.h"

namespace lumov {
namespace {

void (*boxShower)(std::string_view text) = nullptr;
void (*warningShower)(std::string_view text) = nullptr;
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
  if (!LogOutputIsStdout()) WriteLogLine(text);
}

void TPlayerHost::Warning(std::string_view text) {
  WriteLogLine(text);
  WriteUtf8Line(stderr, text);
  if (warningShower) warningShower(text);
}

void TPlayerHost::MessageBox(std::string_view text) {
  WriteLogLine(std::string(kMessageBoxMark) + std::string(text));
  WriteUtf8Line(stderr, text);
  if (boxShower) boxShower(text);
}

void SetMessageBoxShower(void (*showBox)(std::string_view text)) {
  boxShower = showBox;
}

void SetWarningShower(void (*showWarning)(std::string_view text)) {
  warningShower = showWarning;
}

TPlayerHost& PlayerHost() {
  static TPlayerHost host;
  return host;
}

void InstallConsoleOutput(void (*showBox)(std::string_view text),
                          void (*showWarning)(std::string_view text)) {
  boxShower = showBox;
  warningShower = showWarning;
  SetKernelHost(&PlayerHost());
}

void SetConsoleVerbose(bool verbose) {
  verboseConsole = verbose;
}

}  // namespace lumov
