// The console service. It keeps no text: a line is handed to the installed
// line handler (the host's log), and every call keeps the system responsive
// through hooks the host installs (sequencer tick, message pump while booting,
// loading indicator, kernel-window progress bar). An error call with show set
// shows its text in a message box. Texts are kernel text (CP932 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

// One entry of a stack trace: a class source file and an offset in it. A
// frame of a running process also names its class (dotted name) and method
// (empty for a class's main program); a compile error's entry leaves both
// empty.
struct TTracePoint {
  std::string sourcePath;
  int32_t offset = 0;
  std::string className;
  std::string methodName;
  bool operator==(const TTracePoint&) const = default;
};
using TTraceList = std::vector<TTracePoint>;

using TConsoleHandler = void (*)(std::string_view text);
// Turns an error text and its trace into the text a person reads (the
// position, the source line, the call stack); installed by the front end.
using TErrorReportFormatter = std::string (*)(std::string_view text, const TTraceList& trace);

struct TConsoleHooks {
  void (*tickSequencer)() = nullptr;
  void (*pumpMessagesWhileBooting)() = nullptr;
  void (*refreshLoadingIndicator)() = nullptr;
  void (*advanceProgressBar)() = nullptr;
  // Shows text in a modal message box (headless: logs it and returns).
  void (*messageBox)(std::string_view text) = nullptr;
};

// Installs the line handler; nullptr restores the default, which writes the
// line to standard error as UTF-8.
void SetConsoleHandler(TConsoleHandler handler);
void SetConsoleHooks(const TConsoleHooks& hooks);
const TConsoleHooks& ConsoleHooks();

// An error call with show set hands the text, made into an error report by
// the installed formatter when it has a trace, to the message box.
void ConsoleError(std::string_view text, const TTraceList* trace, bool show);
void SetErrorReportFormatter(TErrorReportFormatter formatter);
// The text ConsoleError shows for text and trace.
std::string ErrorReportText(std::string_view text, const TTraceList* trace);
inline void ConsolePrint(std::string_view text) {
  ConsoleError(text, nullptr, false);
}
inline void ConsoleTrace(std::string_view text, const TTraceList& trace) {
  ConsoleError(text, &trace, false);
}
inline void ShowError(std::string_view text, bool show) {
  ConsoleError(text, nullptr, show);
}
void CompileErrorAt(std::string_view text, const std::string& sourceFile, int32_t offset,
                    bool show);
// A script's print: the side effects of a console line, then the text goes to
// the print handler when one is installed (lumov-dev run writes prints to
// standard output), else to the line handler like any console line.
void ConsoleScriptPrint(std::string_view text, const TTraceList& trace);
void SetPrintHandler(TConsoleHandler handler);
// A warning (a missing sound or music file): one line, to the warning
// handler when one is installed, else to the line handler.
void ConsoleWarning(std::string_view text);
void SetWarningHandler(TConsoleHandler handler);
// A debugger's view of what a person reads: every script print, warning and
// shown error also goes to the tap when one is installed (an editor shows
// them in its console).
enum class TConsoleTapKind { kPrint, kWarning, kError };
using TConsoleTap = void (*)(TConsoleTapKind kind, std::string_view text);
void SetConsoleTap(TConsoleTap tap);

// Start-up and loading report their stage here; it has no effect.
inline void StatusText(std::string_view) {}

}  // namespace lumov
