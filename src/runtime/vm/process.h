// TProcess: a coroutine with its own value stack, and the interpreter that
// runs it in slices of a number of instructions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/kernel_context.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/value.h"

namespace lumov {

class TCodeBlock;
class TFunction;
struct TfObject;

// The 32-byte record below a frame's receiver and arguments.
struct TFrameRecord {
  THostHandle method;  // TFunction; 0 for a class main program
  uint32_t argCount;
  uint64_t returnPc;  // address in the caller's code; 0 for the bottom frame
  THeapAddr receiverCell;
  THeapAddr callerFrame;  // 0 for the bottom frame
  uint32_t pointClass;
  uint32_t pointOffset;
};
static_assert(sizeof(TFrameRecord) == 32);

constexpr int32_t kUnlimitedSteps = 123456;

class TProcess : public THostObject {
 public:
  TProcess();
  ~TProcess() override;  // frees the stack block (after Kill)
  const char* TypeName() const override { return "TProcess"; }

  int32_t stackSize = 0;
  int32_t stepsLeft = 0;
  int32_t stepsOfPass = 0;
  bool yieldRequested = false;
  bool halted = false;
  bool released = false;
  uint8_t status = 0;  // 0 normal, 2 ended by a run-time error
  TFrameRecord* frame = nullptr;
  TValue* sp = nullptr;
  TValue* thisCell = nullptr;
  const uint32_t* pc = nullptr;
  THeapAddr stackBlock = 0;
  TValue* resultCell = nullptr;
  uint32_t pointClass = 0, pointOffset = 0, pointSpare = 0;
  bool running = false;  // a run of this process is executing
  // The interpreter's note of the code block the current frame runs and of
  // those its callers run, innermost last; each is checked against pc before
  // use, so a stale note only costs a lookup.
  TCodeBlock* block = nullptr;
  std::vector<TCodeBlock*> callerBlocks;

  TValue* StackBase() const { return HeapPtr<TValue>(stackBlock); }
  // Address of local 0 of the current frame.
  TValue* FramePointer() const { return reinterpret_cast<TValue*>(frame) - 1; }
};

// Builds a process that calls the named method on the object: no name runs
// the class main program; "constructor" / "destructor" select those (the main
// program when the class has none). Raises "Method" + name + " is undefined.".
TProcess* CreateProcess(TfObject* object, const char* methodName, const TValue* args = nullptr,
                        int32_t argCount = 0);
// The same with the method given (nullptr: the main program).
TProcess* CreateProcessFor(TfObject* object, TFunction* method, const TValue* args = nullptr,
                           int32_t argCount = 0);

// Executes up to budget instructions (<= 0: 123456). Errors end the process
// (status 2) and are reported; Run itself returns normally. Running a process
// whose run is already executing raises a run-time error in the caller.
void Run(TProcess* p, int32_t budget);
// False when runs are nested as deep as they may be (a Run would raise).
bool NestedRunAllowed();
// Runs the process slice after slice until it halts (a suspend ends only a
// slice). The preemption flag is left as the caller's slice had it: a program
// run to its end is never a preempted frame.
void RunToEnd(TProcess* p, int32_t slice = kUnlimitedSteps);
void Halt(TProcess* p);
void Yield(TProcess* p);
void Kill(TProcess* p);
void Destroy(TProcess* p);  // Kill, then free the process and its stack
// Destroy for the kernel's own one-slice processes (destructors, gc_mark):
// the process and its stack are kept for the next such run, under a new
// handle.
void RecycleProcess(TProcess* p);

// Calls mark on every counted cell the stack holds, unless released.
void MarkStack(TProcess* p, void (*mark)(const TValue& cell));

TTraceList StackTrace(TProcess* p);
void StackDump(TProcess* p, std::vector<std::string>& lines);
// A non-fatal report: shown once per distinct consecutive message.
void ReportError(TProcess* p, const std::string& text);

// The kernel's run state.
struct TRunState {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kRunState;
  TProcess* current = nullptr;
  // The page's root process (a Boot object running execute or design): made
  // by the page loader, run by the frame loop once per due frame, marked by the
  // collector, destroyed when the page stops. None between pages.
  TProcess* rootProcess = nullptr;
  int32_t debuggerAllowance = kUnlimitedSteps;
  int nestedRuns = 0;  // runs under way, one inside another
  bool preempted = false;
  std::string preemptedClassName;
  bool reportPreemption = true;
  // While positive, RunToEnd gives a process at most this many slices and
  // then ends it with an error at its place: the page's generation sets it,
  // so an endless loop there is cut as a loop in action() is (0: no bound).
  int32_t runToEndSliceLimit = 0;
  // Memory kept aside for the report of an allocation that failed in a run:
  // it is given back before the report is made (which reads the source line
  // and builds the stack trace), and taken again after.
  std::unique_ptr<char[]> reportReserve;
  // Run the prepared form of code blocks (superinstructions); off, every
  // instruction is dispatched on its own opcode word. The two give the same
  // results and the same instruction counts.
  bool usePreparedCode = true;
  std::string lastReported;
  // Where the last report was made: a missing method is reported, then
  // raised as the same error at the same instruction when the class has no
  // _errorHook; that error is not shown a second time.
  const TProcess* lastReportedProcess = nullptr;
  const uint32_t* lastReportedPc = nullptr;
  // The last process a run-time error ended: the error and the frame it
  // happened in (class short name, method; empty for a main program). The
  // count tells a new end from the one seen before.
  struct TEndedProcess {
    std::string message;
    std::string className;
    std::string methodName;
    int64_t count = 0;
  } lastEnded;
  int32_t stackSizeSetting = 1024;
  // Called when the debugger allowance runs out; returns when execution may go
  // on (the allowance is positive again). Without a debugger it is unset and
  // execution simply continues.
  void (*stopInDebugger)() = nullptr;
  // Called before every instruction while the source debugger watches
  // (breakpoints set, a step, a pause or a stop at entry asked for): it may
  // hold the process at a statement and returns when the process may go on.
  // While it is set each pass runs one instruction; unset, runs are untouched.
  void (*statementWatch)(TProcess* p) = nullptr;
};
inline TRunState& RunState() {
  return KernelPart<TRunState>();
}

// Runs a destructor on an object in a process of its own, one slice.
void RunDestructorInProcess(TfObject* object, TFunction* destructor);

// The process-wide cell behind references to nothing.
TValue& ScratchCell();

// Core classes the interpreter needs by identity (set at boot).
class TScriptClass;
void SetObjectClass(TScriptClass* cls);  // classes.lang.Object (for _errorHook)
void SetArrayClass(TScriptClass* cls);   // classes.lang.Array (for for-in)
TScriptClass* ObjectClass();
TScriptClass* ArrayClass();

}  // namespace lumov
