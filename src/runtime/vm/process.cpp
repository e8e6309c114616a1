// Process creation, the stack walks (kill, mark, trace, dump) and reports.
#include "runtime/vm/process.h"

#include <algorithm>

#include "runtime/vm/catalogue.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/function.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/kernel_links.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/object.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {

namespace {

constexpr uint32_t kHaltOnly[1] = {Op_Halt};

// What the kernel keeps for its processes: the core classes named at boot,
// the cell behind references to nothing, and processes kept for reuse.
struct TProcessParts {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kProcesses;
  TProcessParts() = default;
  TProcessParts(const TProcessParts&) = delete;
  TProcessParts& operator=(const TProcessParts&) = delete;
  ~TProcessParts() {
    for (TProcess* p : spares) delete p;
  }

  TScriptClass* objectClass = nullptr;
  TScriptClass* arrayClass = nullptr;
  TValue* scratchCell = nullptr;
  std::vector<TProcess*> spares;
};

TProcessParts& Parts() {
  return KernelPart<TProcessParts>();
}

TValue* CellAt(THeapAddr a) {
  return HeapPtr<TValue>(a);
}

// Calls fn on every cell the stack holds: from sp up through each frame's
// operands and locals, then the frame's arguments and receiver; finally the
// result cell.
template <class F>
void WalkStack(TProcess* p, F fn) {
  TValue* cell = p->sp;
  TFrameRecord* f = p->frame;
  while (f) {
    TValue* fp = reinterpret_cast<TValue*>(f) - 1;
    for (; cell && cell <= fp; ++cell) fn(*cell);
    TValue* receiver = CellAt(f->receiverCell);
    for (TValue* a = reinterpret_cast<TValue*>(f + 1); a <= receiver; ++a) fn(*a);
    cell = receiver + 1;
    f = f->callerFrame ? HeapPtr<TFrameRecord>(f->callerFrame) : nullptr;
  }
  if (p->resultCell) fn(*p->resultCell);
}

}  // namespace

TValue& ScratchCell() {
  TProcessParts& parts = Parts();
  if (parts.scratchCell == nullptr) {
    parts.scratchCell = HeapPtr<TValue>(HeapAlloc(sizeof(TValue)));
  }
  return *parts.scratchCell;
}

void SetObjectClass(TScriptClass* cls) {
  Parts().objectClass = cls;
}
void SetArrayClass(TScriptClass* cls) {
  Parts().arrayClass = cls;
}
TScriptClass* ObjectClass() {
  return Parts().objectClass;
}
TScriptClass* ArrayClass() {
  return Parts().arrayClass;
}

TProcess::TProcess() : THostObject(THostKind::kProcess) {
  ++Counters().liveProcesses;
}

TProcess::~TProcess() {
  if (stackBlock) {
    HeapFree(stackBlock, static_cast<size_t>(stackSize));
    --Counters().liveStacks;
    --Counters().zeroBlocks;
  }
  --Counters().liveProcesses;
}

TProcess* CreateProcess(TfObject* object, const char* methodName, const TValue* args,
                        int32_t argCount) {
  TScriptClass* cls = object->Class();
  TFunction* method = nullptr;
  if (methodName && cls) {
    std::string name = methodName;
    if (name == "constructor") {
      method = cls->Constructor();
    } else if (name == "destructor") {
      method = cls->Destructor();
    } else {
      int32_t symbol = FindSymbol(name);
      for (TFunction* m : cls->methods) {
        if (symbol >= 0 && m->NameSymbol() == symbol) {
          method = m;
          break;
        }
      }
      if (!method) {
        RaiseRuntimeError(CatalogueText("Method") + name + CatalogueText(" is undefined."));
      }
    }
  }
  return CreateProcessFor(object, method, args, argCount);
}

namespace {

// Processes that ran a destructor or a gc_mark method, kept for the next one:
// an object's reuse runs its destructor, so these come and go in great numbers.
constexpr size_t kMaxSpareProcesses = 8;
std::vector<TProcess*>& SpareProcesses() {
  return Parts().spares;
}

TProcess* NewProcess(int32_t size) {
  std::vector<TProcess*>& spares = SpareProcesses();
  for (size_t i = spares.size(); i-- > 0;) {
    TProcess* p = spares[i];
    if (p->stackSize != size) continue;
    spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(i));
    ++Counters().liveProcesses;
    ++Counters().liveStacks;
    return p;
  }
  auto* p = new TProcess();
  p->stackSize = size;
  p->stackBlock = HeapAlloc(static_cast<size_t>(size));
  ++Counters().liveStacks;
  ++Counters().zeroBlocks;
  return p;
}

}  // namespace

TProcess* CreateProcessFor(TfObject* object, TFunction* method, const TValue* args,
                           int32_t argCount) {
  auto* normal = method && !method->IsNative() ? static_cast<TNormalFunction*>(method) : nullptr;
  if (method && !normal) {
    RaiseRuntimeError(CatalogueText(KernelText("Native関数")) + method->GetName() +
                      CatalogueText(" cannot be invoked."));
  }
  int32_t localCount = normal ? static_cast<int32_t>(normal->locals.size()) : 0;
  // Stacks hold 8-byte cells: an odd size is rounded up to the next cell.
  const int64_t wanted = (int64_t{std::max(RunState().stackSizeSetting, 64)} + 7) & ~int64_t{7};
  const int32_t size = static_cast<int32_t>(std::min<int64_t>(wanted, 0x7FFFFFF8));
  int64_t needed = 8 * (1 + int64_t{argCount} + localCount) + 32 + 100;
  if (argCount < 0 || needed > size) RaiseRuntimeError(CatalogueText("Stack Overflow."));

  TProcess* p = NewProcess(size);
  TValue* receiver = HeapPtr<TValue>(p->stackBlock + static_cast<uint32_t>(size) - 8);
  *receiver = NullValue();
  SetObject(*receiver, object);
  for (int32_t i = 0; i < argCount; ++i) {
    receiver[-1 - i] = NullValue();
    AssignValue(receiver[-1 - i], &args[i]);
  }
  auto* record = reinterpret_cast<TFrameRecord*>(receiver - argCount) - 1;
  *record = TFrameRecord{method ? method->Handle() : 0,
                         static_cast<uint32_t>(argCount),
                         0,
                         HeapAddrOf(receiver),
                         0,
                         0,
                         0};
  p->frame = record;
  p->thisCell = receiver;
  p->block = nullptr;
  p->callerBlocks.clear();
  TValue* fp = reinterpret_cast<TValue*>(record) - 1;
  for (int32_t i = 0; i < localCount; ++i) fp[-i] = NullValue();
  p->sp = localCount > 0 ? fp - (localCount - 1) : reinterpret_cast<TValue*>(record);

  const TCodeBlock* code = normal ? normal->code.get() : object->Class()->mainCode.get();
  p->pc = code ? code->Code() : kHaltOnly;
  return p;
}

void RecycleProcess(TProcess* p) {
  if (p->running) RaiseRuntimeError(CatalogueText("A running process cannot be freed."));
  Kill(p);
  std::vector<TProcess*>& spares = SpareProcesses();
  if (spares.size() >= kMaxSpareProcesses) {
    delete p;
    return;
  }
  // A fresh process in every respect but its stack block's old bits, which
  // are never read before they are written.
  p->ReissueHandle();
  p->stepsLeft = p->stepsOfPass = 0;
  p->yieldRequested = p->halted = p->released = false;
  p->status = 0;
  p->frame = nullptr;
  p->sp = p->thisCell = p->resultCell = nullptr;
  p->pc = nullptr;
  p->pointClass = p->pointOffset = p->pointSpare = 0;
  --Counters().liveProcesses;
  --Counters().liveStacks;
  spares.push_back(p);
}

void Halt(TProcess* p) {
  p->halted = true;
  p->stepsOfPass -= p->stepsLeft;
  p->stepsLeft = 0;
}

void Yield(TProcess* p) {
  p->yieldRequested = true;
  p->stepsOfPass -= p->stepsLeft;
  p->stepsLeft = 0;
}

void Kill(TProcess* p) {
  if (p->released) return;
  Halt(p);
  // Mark released first: a release that runs script code must not walk
  // this stack again.
  p->released = true;
  WalkStack(p, [](const TValue& cell) {
    try {
      Release(cell);
    } catch (const ERuntimeError&) {
      // A broken count is reported where it was broken; the walk goes on.
    }
  });
}

void Destroy(TProcess* p) {
  if (p->running) RaiseRuntimeError(CatalogueText("A running process cannot be freed."));
  Kill(p);
  delete p;
}

void MarkStack(TProcess* p, void (*mark)(const TValue& cell)) {
  if (p->released) return;
  WalkStack(p, mark);
}

TTraceList StackTrace(TProcess* p) {
  TTraceList trace;
  // The innermost frame stops at the start of the instruction it runs, which
  // belongs to the statement whose position record stands at that very
  // address; a return address lies past its call instruction already.
  const uint32_t* pc = p->pc ? p->pc + 1 : nullptr;
  for (TFrameRecord* f = p->frame; f;
       f = f->callerFrame ? HeapPtr<TFrameRecord>(f->callerFrame) : nullptr) {
    const TCodeBlock* code = nullptr;
    std::string methodName;
    if (auto* m = static_cast<TNormalFunction*>(FunctionFromHandle(f->method));
        m && !m->IsNative()) {
      code = m->code.get();
      methodName = m->GetName();
    } else if (TfObject* o = ObjectOf(*CellAt(f->receiverCell)); o && o->Class()) {
      code = o->Class()->mainCode.get();
    }
    if (code) {
      std::string position = code->SourcePosition(pc);
      size_t comma = position.find(',');
      if (comma != std::string::npos) {
        std::string className = position.substr(0, comma);
        std::string path = KernelLinks().ClassSourcePath(className);
        if (!path.empty()) {
          trace.push_back({path, std::atoi(position.c_str() + comma + 1), className, methodName});
        }
      }
    }
    pc = reinterpret_cast<const uint32_t*>(f->returnPc);
  }
  return trace;
}

void StackDump(TProcess* p, std::vector<std::string>& lines) {
  if (p->released) return;
  TValue* cell = p->sp;
  for (TFrameRecord* f = p->frame; f;
       f = f->callerFrame ? HeapPtr<TFrameRecord>(f->callerFrame) : nullptr) {
    lines.push_back("stacks");
    TValue* fp = reinterpret_cast<TValue*>(f) - 1;
    for (; cell <= fp; ++cell) lines.push_back(ValueToText(*cell));
    lines.push_back("args/this " + std::to_string(f->argCount));
    TValue* receiver = CellAt(f->receiverCell);
    for (TValue* a = reinterpret_cast<TValue*>(f + 1); a <= receiver; ++a) {
      lines.push_back(ValueToText(*a));
    }
    cell = receiver + 1;
  }
  lines.push_back("-----------");
  lines.push_back(
      ValueToText(*HeapPtr<TValue>(p->stackBlock + static_cast<uint32_t>(p->stackSize) - 8)));
}

void ReportError(TProcess* p, const std::string& text) {
  if (text == RunState().lastReported) return;
  RunState().lastReported = text;
  RunState().lastReportedProcess = p;
  RunState().lastReportedPc = p ? p->pc : nullptr;
  TTraceList trace = p ? StackTrace(p) : TTraceList{};
  ConsoleError(text, &trace, true);
}

namespace {

// A destructor that only hands one field to a leaf native (a string freeing
// its body) is run without a process: the same cells, counted and released as
// the process would. False when the destructor is not of that kind.
bool RunForwardingDestructor(TfObject* object, TFunction* destructor) {
  if (destructor->IsNative()) return false;
  TCodeBlock* code = static_cast<TNormalFunction*>(destructor)->code.get();
  if (!code || code->Shape() != TCodeShape::kForwardField) return false;
  TNativeFunction* leaf = ForwardedLeafNative(*code);
  TScriptClass* cls = object->Class();
  uint32_t field = code->Code()[3];
  // The process run stands in for a nested run: it counts against the
  // nesting bound, and a debugger stepping through code would stop in it.
  if (!leaf || !cls || field >= cls->fields.size() || !NestedRunAllowed() ||
      RunState().debuggerAllowance < kUnlimitedSteps) {
    return false;
  }
  TValue cells[2];
  cells[1] = TValue{tvObject, {0, 0, 0}, object->Handle()};  // the receiver
  cells[0] = object->Field(field);                           // argument 1
  AddRef(cells[1]);
  AddRef(cells[0]);
  leaf->routine(&cells[1], 1, 0);
  Release(cells[0]);
  Release(cells[1]);
  return true;
}

// The destructor in a process of its own. Kept out of line: its error
// handling would otherwise make every forwarding destructor's run pay for
// a larger frame.
[[gnu::noinline]] void RunDestructorProcess(TfObject* object, TFunction* destructor) {
  int32_t allowance = RunState().debuggerAllowance;
  TProcess* p = nullptr;
  try {
    p = CreateProcessFor(object, destructor);
  } catch (const ERuntimeError& e) {
    ShowError(e.Message(), true);
    return;
  }
  Run(p, kUnlimitedSteps);
  RecycleProcess(p);
  RunState().debuggerAllowance = allowance;
}

}  // namespace

void RunDestructorInProcess(TfObject* object, TFunction* destructor) {
  if (!RunForwardingDestructor(object, destructor)) RunDestructorProcess(object, destructor);
}

}  // namespace lumov
