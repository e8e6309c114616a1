/*
 * Passes the kernel's text output on to the host, running the host's upkeep steps before each
 * line. Prints and warnings go straight to their own host calls, while errors meet in
 * ConsoleError, which chooses between a console line and the message box.
 */
#include "runtime/vm/console_port.h"

#include <string>

#include "runtime/vm/kernel_host.h"
#include "runtime/vm/kernel_links.h"

namespace lumov {
namespace {

void KeepResponsive() {
  TKernelHost& host = KernelHost();
  host.TickSequencer();
  host.PumpMessagesWhileBooting();
  host.RefreshLoadingIndicator();
  host.AdvanceProgressBar();
}

}  // namespace

void ConsoleScriptPrint(std::string_view text, const TTraceList& /*trace*/) {
  KeepResponsive();
  KernelHost().ScriptPrint(text);
}

void ConsoleWarning(std::string_view text) {
  KeepResponsive();
  KernelHost().Warning(text);
}

std::string ErrorReportText(std::string_view text, const TTraceList* trace) {
  if (!trace || trace->empty()) return std::string(text);
  return KernelLinks().ErrorReport(text, *trace);
}

void ConsoleError(std::string_view text, const TTraceList* trace, bool show) {
  KeepResponsive();
  // A shown text goes to the message box (which logs it as such); other
  // lines are console lines.
  if (!show) {
    // The trace is dropped here: a console line carries the bare text.
    KernelHost().ConsoleLine(text);
    return;
  }
  KernelHost().MessageBox(ErrorReportText(text, trace));
}

void CompileErrorAt(std::string_view text, const std::string& sourceFile, int32_t offset,
                    bool show) {
  // One entry makes the trace non-empty, so a shown compile error goes through ErrorReport.
  TTraceList trace{{sourceFile, offset, "", ""}};
  ConsoleError(text, &trace, show);
}

}  // namespace lumov
