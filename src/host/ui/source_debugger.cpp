// The source debugger's run control: breakpoints, stepping, pausing and the
// watch the interpreter calls before each instruction.
#include "host/ui/source_debugger.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/ui/source_debugger_state.h"
#include "runtime/vm/function.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"

namespace lumov {
namespace {

// A plain function, so that the run state can hold its address; the same address tells UpdateWatch
// and the destructor whether the installed watch is the debugger's own.
void WatchStatement(TProcess* p) {
  DebuggerImpl().Watch(p);
}

// "N" (from the N-th hit on), ">= N", "> N", "== N", "= N", "< N", "<= N",
// "% N" (every N-th); anything else stops at every hit.
bool HitConditionMet(const std::string& text, int64_t hits) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::string op;
  while (i < text.size() && std::strchr("<>=%!", text[i])) op.push_back(text[i++]);
  char* end = nullptr;
  long long n = std::strtoll(text.c_str() + i, &end, 10);
  if (end == text.c_str() + i) return true;
  // Over hits 1 to 6, a bare 4 stops at 4, 5 and 6, "> 4" at 5 and 6, and "% 3" at 3 and 6.
  if (op.empty() || op == ">=") return hits >= n;
  if (op == ">") return hits > n;
  if (op == "==" || op == "=") return hits == n;
  if (op == "<") return hits < n;
  if (op == "<=") return hits <= n;
  if (op == "!=") return hits != n;
  if (op == "%") return n > 0 && hits % n == 0;
  return true;
}

}  // namespace

std::string CanonicalSourcePath(const std::string& hostPath) {
  if (hostPath.empty()) return hostPath;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(hostPath, ec);
  // When the file system cannot resolve the path, it is only tidied as text. Paths to be compared
  // must both have gone through this function.
  return ec ? std::filesystem::path(hostPath).lexically_normal().string() : p.string();
}

TSourceDebugger::TSourceDebugger() : impl_(std::make_unique<TImpl>()) {}

TSourceDebugger::~TSourceDebugger() {
  // The run state may have gone before this part: it is not made again.
  if (auto* run = kernel_detail::part<TRunState>) {
    if (run->statementWatch == WatchStatement) run->statementWatch = nullptr;
  }
}

void TSourceDebugger::Reset() {
  Uninstall();
  impl_ = std::make_unique<TImpl>();
}

TSourceDebugger::TImpl& DebuggerImpl() {
  return *SourceDebugger().impl_;
}

void TSourceDebugger::Install(TDebugFrontEnd* frontEnd) {
  impl_->frontEnd = frontEnd;
  impl_->installed = true;
  impl_->UpdateWatch();
}

void TSourceDebugger::Uninstall() {
  impl_->installed = false;
  impl_->frontEnd = nullptr;
  impl_->UpdateWatch();
}

bool TSourceDebugger::Installed() const {
  return impl_->installed;
}

// The watch costs a call before each instruction, so it is set only while something needs it. An
// observer counts even when no front end is installed. Whatever changes one of these conditions
// has to call this afterwards, and a watch set by someone else is not removed.
void TSourceDebugger::TImpl::UpdateWatch() {
  bool anyBreakpoint =
      !runToPath.empty() || std::any_of(breakpoints.begin(), breakpoints.end(),
                                        [](const TBreakpoint& b) { return b.enabled; });
  bool watch = observer != nullptr ||
               (installed && (anyBreakpoint || stopOnEntry || pauseRequested ||
                              step != TStepKind::kNone || (frontEnd && frontEnd->WantsPolling())));
  if (watch) {
    RunState().statementWatch = WatchStatement;
  } else if (RunState().statementWatch == WatchStatement) {
    RunState().statementWatch = nullptr;
  }
}

// Replaces the breakpoints of this file and leaves other files alone. The new ones get fresh ids
// even where a line is unchanged, and the answer keeps the order of the requests.
std::vector<TBreakpoint> TSourceDebugger::SetBreakpoints(
    const std::string& hostPath, const std::vector<TBreakpointRequest>& requests) {
  std::string path = CanonicalSourcePath(hostPath);
  auto& all = impl_->breakpoints;
  all.erase(
      std::remove_if(all.begin(), all.end(),
                     [&](const TBreakpoint& b) { return CanonicalSourcePath(b.path) == path; }),
      all.end());
  std::vector<int32_t> statementLines = impl_->lines.StatementLines(path);
  std::vector<TBreakpoint> made;
  for (const TBreakpointRequest& request : requests) {
    TBreakpoint b;
    b.id = impl_->nextBreakpointId++;
    b.path = hostPath;
    b.line = request.line;
    b.condition = request.condition;
    b.hitCondition = request.hitCondition;
    b.enabled = request.enabled;
    // A line without a statement takes the next line that has one, when the
    // file's classes are loaded; before, the line is kept as asked.
    auto next = std::lower_bound(statementLines.begin(), statementLines.end(), request.line);
    if (next != statementLines.end()) {
      b.line = *next;
      b.verified = true;
    }
    all.push_back(b);
    made.push_back(b);
  }
  impl_->UpdateWatch();
  return made;
}

// The line is kept as given here, not moved to the next statement; an unverified breakpoint may
// still be moved by VerifyPending.
void TSourceDebugger::ToggleBreakpoint(const std::string& hostPath, int32_t line) {
  std::string path = CanonicalSourcePath(hostPath);
  auto& all = impl_->breakpoints;
  auto at = std::find_if(all.begin(), all.end(), [&](const TBreakpoint& b) {
    return b.line == line && CanonicalSourcePath(b.path) == path;
  });
  if (at != all.end()) {
    all.erase(at);
  } else {
    TBreakpoint b;
    b.id = impl_->nextBreakpointId++;
    b.path = hostPath;
    b.line = line;
    std::vector<int32_t> lines = impl_->lines.StatementLines(path);
    b.verified = std::binary_search(lines.begin(), lines.end(), line);
    all.push_back(b);
  }
  impl_->UpdateWatch();
}

void TSourceDebugger::SetBreakpointEnabled(int32_t id, bool enabled) {
  for (TBreakpoint& b : impl_->breakpoints) {
    if (b.id == id) b.enabled = enabled;
  }
  impl_->UpdateWatch();
}

void TSourceDebugger::RemoveBreakpoint(int32_t id) {
  auto& all = impl_->breakpoints;
  all.erase(
      std::remove_if(all.begin(), all.end(), [&](const TBreakpoint& b) { return b.id == id; }),
      all.end());
  impl_->UpdateWatch();
}

std::vector<TBreakpoint> TSourceDebugger::Breakpoints() const {
  return impl_->breakpoints;
}

std::vector<int32_t> TSourceDebugger::StatementLines(const std::string& hostPath) {
  return impl_->lines.StatementLines(CanonicalSourcePath(hostPath));
}

void TSourceDebugger::SetInstructionObserver(void (*observer)(TProcess* p)) {
  impl_->observer = observer;
  impl_->UpdateWatch();
}

void TSourceDebugger::SetStopOnEntry(bool on) {
  impl_->stopOnEntry = on;
  impl_->UpdateWatch();
}

void TSourceDebugger::Pause() {
  if (impl_->stopped) return;
  impl_->pauseRequested = true;
  impl_->UpdateWatch();
}

// Works only during a stop, that is, from within the front end's Stopped call. It records what to
// do next and sets resumed; execution goes on when Stopped returns to StopAt. Thread 0 means the
// one that stopped, and a thread whose process is gone turns the step into a plain continue.
void TSourceDebugger::TImpl::Resume(TStepKind kind, uint32_t threadId) {
  if (!stopped) return;
  step = kind;
  stepThread = threadId ? threadId : lastStop.threadId;
  TProcess* p = ProcessOf(stepThread);
  stepDepth = p ? FrameDepth(p) : 0;
  if (!p) step = TStepKind::kNone;
  resumed = true;
}

void TSourceDebugger::Continue() {
  impl_->Resume(TStepKind::kNone, 0);
}
void TSourceDebugger::StepOver(uint32_t threadId) {
  impl_->Resume(TStepKind::kOver, threadId);
}
void TSourceDebugger::StepIn(uint32_t threadId) {
  impl_->Resume(TStepKind::kIn, threadId);
}
void TSourceDebugger::StepOut(uint32_t threadId) {
  impl_->Resume(TStepKind::kOut, threadId);
}

// The target is used once: BreakpointHit clears it on arrival. The line is not moved, so it has to
// be one on which a statement starts.
void TSourceDebugger::RunToLine(const std::string& hostPath, int32_t line) {
  impl_->runToPath = CanonicalSourcePath(hostPath);
  impl_->runToLine = line;
  impl_->Resume(TStepKind::kNone, 0);
}

bool TSourceDebugger::IsStopped() const {
  return impl_->stopped;
}

bool TSourceDebugger::Resumed() const {
  return impl_->resumed;
}

int64_t TSourceDebugger::StopCount() const {
  return impl_->stopCount;
}

const TStopInfo& TSourceDebugger::LastStop() const {
  return impl_->lastStop;
}

bool TSourceDebugger::TImpl::BreakpointHit(TProcess* p, const TBlockLines& at, int32_t line,
                                           int32_t& id) {
  if (!runToPath.empty() && runToLine == line && runToPath == at.path) {
    runToPath.clear();
    // Id 0 marks the run-to line, which Watch reports as a step; breakpoint ids must therefore not
    // be 0.
    id = 0;
    return true;
  }
  for (TBreakpoint& b : breakpoints) {
    if (!b.enabled || b.line != line || CanonicalSourcePath(b.path) != at.path) continue;
    if (!b.condition.empty()) {
      std::vector<TFrameView> frames = FramesOf(p);
      TEvaluation e = EvaluateIn(p, frames.empty() ? nullptr : &frames[0], b.condition, false);
      if (!e.ok || e.value.value == "0" || e.value.value == "null" || e.value.value == "false") {
        continue;
      }
    }
    // A hit counts only after the condition held, so "% 3" with a condition means every third time
    // it is true. A condition that fails to evaluate counts as false.
    ++b.hits;
    if (!b.hitCondition.empty() && !HitConditionMet(b.hitCondition, b.hits)) continue;
    id = b.id;
    return true;
  }
  return false;
}

void TSourceDebugger::TImpl::Watch(TProcess* p) {
  // Script code run while the front end handles a stop comes back here; leaving at once keeps it
  // from causing a stop inside the stop.
  if (busy || stopped) return;
  if (observer) {
    observer(p);
    if (!installed) return;
  }
  // Front end work is done on every 4096th call only, to keep the cost per instruction low. Poll
  // may uninstall the debugger or lead to a stop, so both are tested again afterwards.
  if (frontEnd && ++pollCount >= 4096) {
    pollCount = 0;
    VerifyPending();
    if (frontEnd->WantsPolling()) frontEnd->Poll();
    if (!installed || stopped) return;
  }
  if (!p->frame || !p->pc) return;
  TCodeBlock* code = p->block && p->block->Holds(p->pc) ? p->block : CodeOfFrame(p->frame);
  if (!code || !code->Holds(p->pc)) return;
  const TBlockLines* at = lines.Of(code);
  if (!at) return;
  auto offset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(p->pc) -
                                      reinterpret_cast<const uint8_t*>(code->Code()));
  auto statement = at->statementAt.find(offset);
  // Only offsets listed in the table go on, so the checks below run per statement and not per
  // instruction.
  if (statement == at->statementAt.end()) return;
  int32_t line = statement->second;
  uint32_t thread = p->Handle();
  // Keeps a second statement on the line of the last stop, in the same frame, from hitting that
  // line's breakpoint again. Once the thread reaches another line or frame the mark is cleared, so
  // a loop that comes back stops anew.
  bool sameLineAsStop =
      thread == lastStopThread && p->frame == lastStopFrame && line == lastStopLine;
  if (thread == lastStopThread && !sameLineAsStop) lastStopThread = 0;

  // The order decides the reason reported: pause, entry, step, then breakpoints. A step that ends
  // on a breakpoint's line is reported as a step, and the breakpoint's hits are not counted.
  if (pauseRequested) {
    StopAt(p, TStopReason::kPause, *at, line, 0);
    return;
  }
  if (stopOnEntry && at->gameClass) {
    StopAt(p, TStopReason::kEntry, *at, line, 0);
    return;
  }
  if (step != TStepKind::kNone && thread == stepThread) {
    int32_t depth = FrameDepth(p);
    // From depth 3, a step over ends at depth 3 or less and so runs through calls at 4, while a
    // step out needs 2 or less. A step in takes the next statement at any depth.
    bool done = step == TStepKind::kIn || (step == TStepKind::kOver && depth <= stepDepth) ||
                (step == TStepKind::kOut && depth < stepDepth);
    if (done) {
      StopAt(p, TStopReason::kStep, *at, line, 0);
      return;
    }
  }
  if (sameLineAsStop) return;
  int32_t id = 0;
  if ((!breakpoints.empty() || !runToPath.empty()) && BreakpointHit(p, *at, line, id)) {
    StopAt(p, id ? TStopReason::kBreakpoint : TStopReason::kStep, *at, line, id);
  }
}

void TSourceDebugger::TImpl::VerifyPending() {
  for (TBreakpoint& b : breakpoints) {
    if (b.verified) continue;
    std::vector<int32_t> statementLines = lines.StatementLines(CanonicalSourcePath(b.path));
    auto next = std::lower_bound(statementLines.begin(), statementLines.end(), b.line);
    if (next == statementLines.end()) continue;
    // Classes loaded since the breakpoint was set can now supply its line; the front end is told
    // because the line may have moved.
    b.line = *next;
    b.verified = true;
    if (frontEnd) frontEnd->BreakpointChanged(b);
  }
}

void TSourceDebugger::TImpl::StopAt(TProcess* p, TStopReason reason, const TBlockLines& at,
                                    int32_t line, int32_t breakpointId) {
  // Any stop uses up the pending requests. They are cleared before Stopped is called, because
  // Resume sets the next step during that call and it must survive.
  pauseRequested = false;
  stopOnEntry = false;
  step = TStepKind::kNone;
  lastStop = TStopInfo{reason, p->Handle(), at.path, line, breakpointId};
  lastStopThread = p->Handle();
  lastStopFrame = p->frame;
  lastStopLine = line;
  stoppedProcess = p;
  stopped = true;
  VerifyPending();
  resumed = false;
  ++stopCount;
  // The program stands still for as long as this call lasts. The stopped flag is already up, or
  // Resume would ignore the front end's answer, and resumed was lowered so that it speaks of this
  // stop only.
  if (frontEnd) frontEnd->Stopped(lastStop);
  stopped = false;
  stoppedProcess = nullptr;
  // Frames and containers handed out belong to this stop; the container values are released before
  // the program runs on.
  frames.clear();
  for (TContainer& c : containers) Release(c.value);
  containers.clear();
  // Takes in what was chosen during the stop, such as a step or a run-to line, and drops the watch
  // when nothing needs it any more.
  UpdateWatch();
}

}  // namespace lumov
