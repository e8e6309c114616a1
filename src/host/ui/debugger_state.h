// The debugger window's state and commands, kept apart from any drawing: the
// break loop the interpreter enters when the debugger allowance runs out, the
// step / run / run-to / stop buttons, the code listing and stack dump of the
// current process, the object list of a checking collection, the code
// listing of a chosen class and method, and the window's caption and
// preemption label. The tool window draws what this holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

class TProcess;

// Where the window's caption and preemption label come from while the
// debugger is not stopped: the frame loop.
class TDebuggerCaptionSource {
 public:
  virtual ~TDebuggerCaptionSource() = default;
  virtual const std::string& DebuggerCaption() const = 0;
  virtual const std::string& PreemptionLabel() const = 0;
};

class TDebugger {
 public:
  static constexpr int32_t kRunBudget = 123456;

  // The frame loop whose caption and preemption label the window shows.
  void SetFrameLoop(const TDebuggerCaptionSource* loop) { frameLoop_ = loop; }
  void ShowWindow();

  // Entered by the interpreter when the debugger allowance reaches 0; returns
  // once the allowance is positive again.
  void Break();
  // Fills the function list and the listing and stack of the current process.
  void Refresh(bool forced);

  // The buttons.
  void Step();
  void Run();
  void RunTo();
  void Stop();
  void Collect();   // "GC"
  void ShowCode();  // "BDispCode": the listing of EClass / EFunc
  // A line of the code listing was clicked.
  void ListingClicked(size_t line);
  // The window was activated: the resource list is refilled.
  void Activated();

  // The break loop holds the current process.
  bool Stopped() const { return stopped_; }
  // The application closed while the break loop held a process.
  bool ApplicationClosing() const { return closing_; }
  int64_t BreakAddress() const { return breakAddress_; }
  // The window's caption: "Stopping" while stopped, otherwise the frame
  // loop's caption (history and the statistics line).
  std::string Caption() const;
  std::string PreemptionLabel() const;

  // Automatic execution ("自動実行"): the frame loop runs frames only while
  // it is checked.
  bool AutoRun() const { return autoRun_; }
  void SetAutoRun(bool on) { autoRun_ = on; }

  std::vector<std::string> funcList;
  std::vector<std::string> listing;     // ListOpr
  std::vector<std::string> stack;       // ListStack
  std::vector<std::string> objects;     // ListObj: compiled info and the checking collection
  std::vector<std::string> files;       // LFiles: every resource name
  std::string breakText = "$0000ffff";  // EBreak
  std::string edit1 = "Edit1";
  std::string className = "EClass";
  std::string methodName = "EFunc";

 private:
  void RunCurrent();

  const TDebuggerCaptionSource* frameLoop_ = nullptr;
  bool stopped_ = false;
  bool autoRun_ = true;
  bool closing_ = false;
  int64_t breakAddress_ = 0;
  std::string caption_;
};

// The process-wide debugger.
TDebugger& Debugger();

// Installs the debugger: the interpreter's stop hook, the checking
// collection's report into the object list, and the frame loop whose caption
// the window shows.
void InstallDebugger(const TDebuggerCaptionSource* loop);
// Takes the hooks back out (the frame loop is about to go).
void UninstallDebugger();

// "$" followed by hex digits, or decimal digits; 0 for anything else.
int64_t ParseBreakAddress(std::string_view text);

}  // namespace lumov
