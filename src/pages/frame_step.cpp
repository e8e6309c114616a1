#include "pages/frame_step.h"

#include "platform/core/scope_guard.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

TScriptClass* KernelClass(const char* path) {
  TResource* root = RootResource();
  return root ? dynamic_cast<TScriptClass*>(root->Lookup(path)) : nullptr;
}

// The value of the field named by symbol, or nullptr when the class has none.
const TValue* FieldOf(TfObject* o, int32_t symbol) {
  uint32_t cache = 0;
  int32_t index = o->Class()->LookupField(symbol, cache);
  return index >= 0 ? &o->Field(static_cast<uint32_t>(index)) : nullptr;
}

// _n_stepProcesses (list, from): the frame manager's loop
//
//   while (i < list.size()) {
//     p = list.get(i);
//     if (p.isHalted()) list.delete(i); else { p.exec(); i += 1; }
//   }
//
// done here for the elements that are plain classes.lang.Process objects:
// each one runs with a slice of its own, exactly as exec() runs it. The round
// stops, answering the index it reached, where the script must go on itself:
// at an element of another kind (its class may answer isHalted and exec its
// own way), and after a run that asked the process running the round to stop
// (a character suspending or halting the frame manager), whose pass then ends
// just as it would have after that exec(). A list that is not a plain Array
// is left to the script at once. The size is read afresh at every step, so
// processes added during the round run in the same round.
void StepProcesses(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  int32_t i = ValueToInt(*NativeArg(receiver, 2));
  if (i < 0) i = 0;
  TProcess* self = RunState().current;
  TScriptClass* arrayClass = ArrayClass();
  TScriptClass* processClass = KernelClass("classes.lang.Process");
  TfObject* listObject = ObjectOf(*NativeArg(receiver, 1));
  static const int32_t bodySymbol = InternSymbol("_x");
  static const int32_t processSymbol = InternSymbol("_p");
  if (listObject && processClass && arrayClass && listObject->Class() == arrayClass) {
    // The list object is held for the round: a character may drop $procs.
    AddRef(*NativeArg(receiver, 1));
    TValue listValue = *NativeArg(receiver, 1);
    TScopeGuard releaseList([&] { Release(listValue); });
    for (;;) {
      const TValue* body = FieldOf(listObject, bodySymbol);
      TList* list = body ? ListOf(*body) : nullptr;
      if (!list || static_cast<uint32_t>(i) >= list->Count()) break;
      TValue element = list->AtUnchecked(static_cast<uint32_t>(i));
      TfObject* o = ObjectOf(element);
      if (!o || o->Class() != processClass) break;
      const TValue* handle = FieldOf(o, processSymbol);
      TProcess* p = handle && handle->tag == tvNative
                        ? static_cast<TProcess*>(LookupHost(handle->payload, THostKind::kProcess))
                        : nullptr;
      // A value that names no live process reads as halted.
      if (!p || p->halted) {
        Release(list->Remove(i));
        continue;
      }
      {
        // Held during its run as the script's local would hold it.
        AddRef(element);
        TScopeGuard releaseElement([&] { Release(element); });
        Run(p, kUnlimitedSteps);
      }
      ++i;
      if (self && (self->yieldRequested || self->halted)) break;
    }
  }
  SetInt(*receiver, i);
}

}  // namespace

const TNativeGroup& FrameStepNatives() {
  static const TNativeGroup group = {
      {"classes.game.FrameManager", "_n_stepProcesses", StepProcesses},
  };
  return group;
}

}  // namespace lumov
