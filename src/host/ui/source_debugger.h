// The source debugger: breakpoints by file and line (with conditions and hit
// counts), stepping by statement (over, into, out), pausing, and what a person
// reads while a process is stopped (threads, the call stack, variables by
// scope, expressions). Statements are the compiler's position records; names
// of locals and arguments come from the method records. The debugger window
// and the editors' protocol both drive this one engine through a front end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/kernel_context.h"

namespace lumov {

class TProcess;

struct TBreakpointRequest {
  TBreakpointRequest() = default;
  TBreakpointRequest(int32_t l, std::string c = {}, std::string h = {})
      : line(l), condition(std::move(c)), hitCondition(std::move(h)) {}
  int32_t line = 0;          // 1-based
  std::string condition;     // an expression; empty: always
  std::string hitCondition;  // "N", ">= N", "> N", "== N", "% N"; empty: always
  bool enabled = true;
};

struct TBreakpoint {
  int32_t id = 0;
  std::string path;  // host path of the class source, as the person gave it
  int32_t line = 0;  // the line asked for, or the first line with a statement below it
  std::string condition;
  std::string hitCondition;
  bool enabled = true;
  bool verified = false;  // a loaded class has a statement on the line
  int64_t hits = 0;
};

enum class TStopReason { kBreakpoint, kStep, kPause, kEntry };

struct TStopInfo {
  TStopReason reason = TStopReason::kPause;
  uint32_t threadId = 0;
  std::string path;  // host path of the class source
  int32_t line = 0;
  int32_t breakpointId = 0;  // with kBreakpoint
};

struct TThreadInfo {
  uint32_t id = 0;
  std::string name;  // the class of the process's object and its handle
};

struct TFrameInfo {
  int32_t id = 0;    // valid until the process goes on
  std::string name;  // "Class.method" or "Class" for a main program
  std::string path;  // host path of the source; empty when there is none
  std::string className;
  int32_t line = 0;  // 0 when the frame has no source position
};

struct TScopeInfo {
  std::string name;  // "Locals", "Arguments", "Fields", "Globals"
  int32_t reference = 0;
};

struct TVariableInfo {
  std::string name;
  std::string value;      // as a person reads it (UTF-8)
  std::string type;       // "null", "int", "float", "string", the class name ...
  int32_t reference = 0;  // > 0: has children (an object, array or hash table)
  int32_t childCount = 0;
};

struct TEvaluation {
  bool ok = false;
  TVariableInfo value;  // name empty
  std::string error;
};

// What the engine tells the one who drives it.
class TDebugFrontEnd {
 public:
  virtual ~TDebugFrontEnd() = default;
  // A process stopped: returns once a run command (Continue, a step) has been
  // given or the front end lets the process go. Inspection calls are valid
  // while it runs.
  virtual void Stopped(const TStopInfo& stop) = 0;
  // Called now and then while processes run (a pause may arrive), when
  // WantsPolling answers true; the engine then watches every statement.
  virtual void Poll() {}
  virtual bool WantsPolling() const { return false; }
  // A breakpoint set before its class was loaded found its statement line.
  virtual void BreakpointChanged(const TBreakpoint& /*breakpoint*/) {}
};

class TSourceDebugger {
 public:
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kSourceDebugger;

  TSourceDebugger();
  ~TSourceDebugger();
  TSourceDebugger(const TSourceDebugger&) = delete;
  TSourceDebugger& operator=(const TSourceDebugger&) = delete;

  // Installs the engine into the interpreter (or takes it out). Installed,
  // the interpreter asks it before every instruction while it has anything
  // to watch; nothing else is slowed down.
  void Install(TDebugFrontEnd* frontEnd);
  void Uninstall();
  bool Installed() const;
  // Uninstalls and forgets every breakpoint, step and stop.
  void Reset();

  // Replaces the breakpoints of one source file; answers them with ids.
  std::vector<TBreakpoint> SetBreakpoints(const std::string& hostPath,
                                          const std::vector<TBreakpointRequest>& requests);
  // Adds a breakpoint on the line, or takes away the one there (the window's
  // click and F9).
  void ToggleBreakpoint(const std::string& hostPath, int32_t line);
  void SetBreakpointEnabled(int32_t id, bool enabled);
  void RemoveBreakpoint(int32_t id);
  std::vector<TBreakpoint> Breakpoints() const;

  // Called before every instruction of every process while set (the
  // profiler counts them); nullptr: none.
  void SetInstructionObserver(void (*observer)(TProcess* p));

  // Stops at the first statement any process runs.
  void SetStopOnEntry(bool on);
  // Stops at the next statement any process runs.
  void Pause();

  // Run commands, given while stopped.
  void Continue();
  void StepOver(uint32_t threadId);
  void StepIn(uint32_t threadId);
  void StepOut(uint32_t threadId);
  // Continues until a statement on that line runs (a breakpoint for once).
  void RunToLine(const std::string& hostPath, int32_t line);

  bool IsStopped() const;
  // A run command has been given since the stop began.
  bool Resumed() const;
  // Counts the stops: the window knows a new one from it.
  int64_t StopCount() const;
  const TStopInfo& LastStop() const;

  // Inspection, meaningful while stopped.
  std::vector<TThreadInfo> Threads() const;
  std::vector<TFrameInfo> StackTrace(uint32_t threadId);
  std::vector<TScopeInfo> Scopes(int32_t frameId);
  std::vector<TVariableInfo> Variables(int32_t reference);
  // An expression in the frame's context: its locals, arguments and the
  // receiver's fields by name, globals, and anything a snippet may say.
  // frameId 0: the innermost frame of the stopped process.
  TEvaluation Evaluate(const std::string& expression, int32_t frameId);
  // Assigns an expression's value to a variable of a container; the new
  // value, or an error.
  TEvaluation SetVariable(int32_t reference, const std::string& name,
                          const std::string& expression);

  // The object browser: every compiled class of the tree with live objects,
  // by its dotted name, and how many it has; most first.
  std::vector<std::pair<std::string, int32_t>> LiveObjectsByClass() const;

  // The source lines that hold statements in a loaded class source (the
  // window marks where a breakpoint may go); empty when none is loaded.
  std::vector<int32_t> StatementLines(const std::string& hostPath);

  struct TImpl;
  friend TImpl& DebuggerImpl();

 private:
  std::unique_ptr<TImpl> impl_;
};

// The engine of the current kernel.
inline TSourceDebugger& SourceDebugger() {
  return KernelPart<TSourceDebugger>();
}

// The canonical form of a host path that breakpoints and frames compare by.
std::string CanonicalSourcePath(const std::string& hostPath);

}  // namespace lumov
