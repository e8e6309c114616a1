// The console service. It keeps no text: a line is handed to the kernel's
// host (TKernelHost: the player's log, lumov-dev's standard error), and every
// call keeps the system responsive through the host (sequencer tick, message
// pump while booting, loading indicator, kernel-window progress bar). An
// error call with show set shows its text in the host's message box. Texts
// are kernel text (CP932 bytes).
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

// An error call with show set hands the text, made into an error report by
// the kernel links (ErrorReport) when it has a trace, to the message box.
void ConsoleError(std::string_view text, const TTraceList* trace, bool show);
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
// the host's ScriptPrint (lumov-dev run writes prints to standard output).
void ConsoleScriptPrint(std::string_view text, const TTraceList& trace);
// A warning (a missing sound or music file): one line, to the host's Warning.
void ConsoleWarning(std::string_view text);
// Start-up and loading report their stage here; it has no effect.
inline void StatusText(std::string_view) {}

}  // namespace lumov
