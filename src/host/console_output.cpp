#include "host/console_output.h"

#include <cstdio>
#include <string>

#include "host/log_output.h"
#include "platform/core/text_codec.h"
#include "runtime/vm/console_port.h"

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

void ConsoleLine(std::string_view text) {
  WriteLogLine(text);
  if (verboseConsole) WriteUtf8Line(stderr, text);
}

void ScriptPrint(std::string_view text) {
  WriteUtf8Line(stdout, text);
  if (!LogOutputIsStdout()) WriteLogLine(text);
}

void Warning(std::string_view text) {
  WriteLogLine(text);
  WriteUtf8Line(stderr, text);
  if (warningShower) warningShower(text);
}

void MessageBox(std::string_view text) {
  WriteLogLine(std::string(kMessageBoxMark) + std::string(text));
  WriteUtf8Line(stderr, text);
  if (boxShower) boxShower(text);
}

}  // namespace

void InstallConsoleOutput(void (*showBox)(std::string_view text),
                          void (*showWarning)(std::string_view text)) {
  boxShower = showBox;
  warningShower = showWarning;
  SetConsoleHandler(ConsoleLine);
  SetPrintHandler(ScriptPrint);
  SetWarningHandler(Warning);
  TConsoleHooks hooks = ConsoleHooks();
  hooks.messageBox = MessageBox;
  SetConsoleHooks(hooks);
}

void SetConsoleVerbose(bool verbose) {
  verboseConsole = verbose;
}

}  // namespace lumov
