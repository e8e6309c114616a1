#include "runtime/vm/collector.h"

#include <vector>

#include "runtime/vm/console_port.h"
#include "runtime/vm/function.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// Marking follows object chains with an explicit work list, so long chains
// never exhaust the native stack; each object's gc_mark runs before its
// fields are marked, field 0 first, as a recursive walk would do.
struct TMarkWork {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kMarkWork;
  std::vector<TfObject*> pending;
  bool active = false;
  // A checking collection reports what it finds.
  bool checkMode = false;
};

TMarkWork& Work() {
  return KernelPart<TMarkWork>();
}

void RunGcMark(TfObject* o, TFunction* method) {
  int32_t allowance = RunState().debuggerAllowance;
  TProcess* p = CreateProcessFor(o, method);
  Run(p, kUnlimitedSteps);
  RecycleProcess(p);
  RunState().debuggerAllowance = allowance;
}

void Visit(TfObject* o) {
  if (o->marks > 0) {
    ++o->marks;
    return;
  }
  o->marks = 1;
  TScriptClass* cls = o->Class();
  if (!cls) return;
  TMarkWork& w = Work();
  size_t before = w.pending.size();
  uint32_t cache = 0;
  int32_t slot = cls->LookupMethod(sym::kGcMark, cache);
  if (slot >= 0 && !cls->methods[static_cast<size_t>(slot)]->IsNative()) {
    RunGcMark(o, cls->methods[static_cast<size_t>(slot)]);
  }
  // What gc_mark marked is visited first, in its order, then the fields from
  // field 0: the list is a stack, so both are pushed in reverse.
  std::vector<TfObject*> marked(w.pending.begin() + static_cast<std::ptrdiff_t>(before),
                                w.pending.end());
  w.pending.resize(before);
  uint32_t n = cls->instanceSize < 0 ? 0 : (cls->instanceSize - TfObject::kHeaderSize) / 8;
  for (uint32_t i = n; i-- > 0;) {
    if (TfObject* f = ObjectOf(o->Field(i))) w.pending.push_back(f);
  }
  w.pending.insert(w.pending.end(), marked.rbegin(), marked.rend());
}

}  // namespace

void MarkObject(TfObject* object) {
  TMarkWork& w = Work();
  w.pending.push_back(object);
  if (w.active) return;  // an outer MarkObject drains the list
  w.active = true;
  while (!w.pending.empty()) {
    TfObject* o = w.pending.back();
    w.pending.pop_back();
    Visit(o);
  }
  w.active = false;
}

void MarkValue(const TValue& cell) {
  if (TfObject* o = ObjectOf(cell)) MarkObject(o);
}

namespace {
void (*checkReportHook)(const std::string& line) = nullptr;
}  // namespace

bool CollectorCheckMode() {
  return Work().checkMode;
}
void SetCollectorCheckMode(bool on) {
  Work().checkMode = on;
}
void SetCheckReportHook(void (*hook)(const std::string& line)) {
  checkReportHook = hook;
}

void SweepObject(TfObject* o) {
  if (Work().checkMode) {
    if (o->refcount < o->marks - 1) {
      TScriptClass* cls = o->Class();
      std::string line = (cls ? cls->ClassText() : std::string("?")) +
                         ":r=" + std::to_string(o->marks - 1) +
                         ",f=" + std::to_string(o->refcount) + "," +
                         std::to_string(static_cast<int32_t>(o->Handle()));
      if (checkReportHook) {
        checkReportHook(line);
      } else {
        ConsolePrint(line);
      }
    }
  } else if (o->marks == 0) {
    DestroyInstance(o);
  }
  o->marks = 0;
}

}  // namespace lumov
