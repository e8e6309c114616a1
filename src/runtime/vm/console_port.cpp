#include "runtime/vm/console_port.h"

#include <cstdio>
#include <string>

#include "platform/core/text_codec.h"

namespace lumov {
namespace {

void PrintToStandardError(std::string_view text) {
  std::string line = Cp932ToUtf8(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

TConsoleHandler consoleHandler = PrintToStandardError;
TConsoleHandler printHandler = nullptr;
TConsoleHandler warningHandler = nullptr;
TErrorReportFormatter reportFormatter = nullptr;
TConsoleHooks consoleHooks;
TConsoleTap consoleTap = nullptr;

}  // namespace

void SetConsoleHandler(TConsoleHandler handler) {
  consoleHandler = handler ? handler : PrintToStandardError;
}

void SetConsoleHooks(const TConsoleHooks& hooks) {
  consoleHooks = hooks;
}
const TConsoleHooks& ConsoleHooks() {
  return consoleHooks;
}

namespace {

void KeepResponsive() {
  if (consoleHooks.tickSequencer) consoleHooks.tickSequencer();
  if (consoleHooks.pumpMessagesWhileBooting) consoleHooks.pumpMessagesWhileBooting();
  if (consoleHooks.refreshLoadingIndicator) consoleHooks.refreshLoadingIndicator();
  if (consoleHooks.advanceProgressBar) consoleHooks.advanceProgressBar();
}

}  // namespace

void SetConsoleTap(TConsoleTap tap) {
  consoleTap = tap;
}

void SetPrintHandler(TConsoleHandler handler) {
  printHandler = handler;
}

void ConsoleScriptPrint(std::string_view text, const TTraceList& /*trace*/) {
  KeepResponsive();
  if (consoleTap) consoleTap(TConsoleTapKind::kPrint, text);
  (printHandler ? printHandler : consoleHandler)(text);
}

void SetWarningHandler(TConsoleHandler handler) {
  warningHandler = handler;
}

void ConsoleWarning(std::string_view text) {
  KeepResponsive();
  if (consoleTap) consoleTap(TConsoleTapKind::kWarning, text);
  (warningHandler ? warningHandler : consoleHandler)(text);
}

void SetErrorReportFormatter(TErrorReportFormatter formatter) {
  reportFormatter = formatter;
}

std::string ErrorReportText(std::string_view text, const TTraceList* trace) {
  if (!reportFormatter || !trace || trace->empty()) return std::string(text);
  return reportFormatter(text, *trace);
}

void ConsoleError(std::string_view text, const TTraceList* trace, bool show) {
  KeepResponsive();
  // A shown text goes to the message box (which logs it as such); other
  // lines go to the line handler.
  if (!show) {
    consoleHandler(text);
    return;
  }
  std::string report = ErrorReportText(text, trace);
  if (consoleTap) consoleTap(TConsoleTapKind::kError, report);
  (consoleHooks.messageBox ? consoleHooks.messageBox : consoleHandler)(report);
}

void CompileErrorAt(std::string_view text, const std::string& sourceFile, int32_t offset,
                    bool show) {
  TTraceList trace{{sourceFile, offset, "", ""}};
  ConsoleError(text, &trace, show);
}

}  // namespace lumov
