// The source debugger's inner state, shared by its run control
// (source_debugger.cpp) and its inspection (debug_inspection.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/ui/debug_code_lines.h"
#include "host/ui/source_debugger.h"
#include "runtime/vm/process.h"

namespace lumov {

class TCodeBlock;
class TFunction;

// One call frame of a process as the debugger reads it.
struct TFrameView {
  TFrameRecord* record = nullptr;
  const uint32_t* pc = nullptr;  // the next instruction (innermost) or the return address
  bool innermost = false;
  TCodeBlock* code = nullptr;
  TFunction* method = nullptr;  // nullptr for a class main program
  TValue* receiver = nullptr;
};

std::vector<TFrameView> FramesOf(TProcess* p);
TCodeBlock* CodeOfFrame(const TFrameRecord* record);
int32_t FrameDepth(const TProcess* p);

enum class TStepKind { kNone, kOver, kIn, kOut };

// A container the variables view can open: the scopes of a frame and the
// values with members.
enum class TContainerKind { kLocals, kArguments, kFields, kGlobals, kValue };
struct TContainer {
  TContainerKind kind = TContainerKind::kValue;
  uint32_t threadId = 0;
  size_t depth = 0;  // frame index, innermost 0
  TValue value = NullValue();
};

struct TSourceDebugger::TImpl {
  TDebugFrontEnd* frontEnd = nullptr;
  bool installed = false;
  TCodeLines lines;

  std::vector<TBreakpoint> breakpoints;
  int32_t nextBreakpointId = 1;
  // A run to a line: a breakpoint for one hit.
  std::string runToPath;
  int32_t runToLine = 0;

  bool stopOnEntry = false;
  bool pauseRequested = false;
  TStepKind step = TStepKind::kNone;
  uint32_t stepThread = 0;
  int32_t stepDepth = 0;

  bool stopped = false;
  bool resumed = false;
  int64_t stopCount = 0;
  TStopInfo lastStop;
  TProcess* stoppedProcess = nullptr;
  // The place of the last stop: the statements that follow it on the same
  // line of the same frame do not stop again at a breakpoint there.
  uint32_t lastStopThread = 0;
  const TFrameRecord* lastStopFrame = nullptr;
  int32_t lastStopLine = 0;

  void (*observer)(TProcess* p) = nullptr;
  bool busy = false;  // evaluating: the snippets' own statements are not watched
  uint32_t pollCount = 0;

  // Valid while stopped: frame ids are indexes + 1, references likewise.
  std::vector<std::pair<uint32_t, size_t>> frames;  // thread id, frame index
  std::vector<TContainer> containers;

  void Watch(TProcess* p);
  void UpdateWatch();
  // Breakpoints set before their class was loaded take their statement line.
  void VerifyPending();
  void StopAt(TProcess* p, TStopReason reason, const TBlockLines& at, int32_t line,
              int32_t breakpointId);
  bool BreakpointHit(TProcess* p, const TBlockLines& at, int32_t line, int32_t& id);
  void Resume(TStepKind kind, uint32_t threadId);

  TProcess* ProcessOf(uint32_t threadId) const;
  bool FrameById(int32_t frameId, TProcess*& p, TFrameView& frame);
  int32_t AddContainer(const TContainer& c);
  TEvaluation EvaluateIn(TProcess* p, const TFrameView* frame, const std::string& expression,
                         bool report, TValue* keep = nullptr);
};

TSourceDebugger::TImpl& DebuggerImpl();

}  // namespace lumov
