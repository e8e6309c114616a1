#include "host/console_output.h"

#include <string>

#include "host/log_output.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

void (*boxShower)(std::string_view text) = nullptr;

void LineToLog(std::string_view text) {
  WriteLogLine(text);
}

void BoxToLog(std::string_view text) {
  WriteLogLine(std::string(kMessageBoxMark) + std::string(text));
  if (boxShower) boxShower(text);
}

}  // namespace

void InstallConsoleOutput(void (*showBox)(std::string_view text)) {
  boxShower = showBox;
  SetConsoleHandler(LineToLog);
  TConsoleHooks hooks = ConsoleHooks();
  hooks.messageBox = BoxToLog;
  SetConsoleHooks(hooks);
}

}  // namespace lumov
