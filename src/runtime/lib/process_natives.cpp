#include "runtime/lib/process_natives.h"

#include "runtime/vm/catalogue.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

// Null when the argument is missing, is not a native value or its handle finds no process; callers
// test for this before using the result.
TProcess* ProcessArg(TValue* receiver, int32_t count) {
  if (count < 1) return nullptr;
  const TValue& v = *NativeArg(receiver, 1);
  return v.tag == tvNative ? static_cast<TProcess*>(LookupHost(v.payload, THostKind::kProcess))
                           : nullptr;
}

void ProcessInit(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TfObject* o = ObjectOf(*NativeArg(receiver, 1));
  if (!o) RaiseRuntimeError(CatalogueText("Process needs an object."));
  std::string name = count >= 2 ? ValueToText(*NativeArg(receiver, 2)) : "";
  // A null name counts as no name, whatever text ValueToText gives for null; an empty name reaches
  // CreateProcess as nullptr.
  if (count >= 2 && NativeArg(receiver, 2)->tag == tvNull) name.clear();
  TProcess* p = CreateProcess(o, name.empty() ? nullptr : name.c_str());
  SetNative(*receiver, p->Handle());
}

void ProcessExec(TValue* receiver, int32_t count, int32_t) {
  if (TProcess* p = ProcessArg(receiver, count)) Run(p, kUnlimitedSteps);
}

void ProcessSuspend(TValue* receiver, int32_t count, int32_t) {
  if (TProcess* p = ProcessArg(receiver, count)) Yield(p);
}

void ProcessHalted(TValue* receiver, int32_t count, int32_t) {
  TProcess* p = ProcessArg(receiver, count);
  // A call without an argument writes no answer, unlike a handle that finds no process.
  if (!p && count < 1) return;
  // A value that names no live process reads as halted: nothing runs it.
  SetFloat(*receiver, (!p || p->halted) ? 1.0 : 0.0);
}

void ProcessKill(TValue* receiver, int32_t count, int32_t) {
  if (TProcess* p = ProcessArg(receiver, count)) Kill(p);
}

void ProcessFree(TValue* receiver, int32_t count, int32_t) {
  if (TProcess* p = ProcessArg(receiver, count)) Destroy(p);
}

void ProcessMark(TValue* receiver, int32_t count, int32_t) {
  if (TProcess* p = ProcessArg(receiver, count)) MarkStack(p, MarkValue);
}

}  // namespace

namespace process_natives {

void Suspend(TValue*, int32_t, int32_t) {
  if (RunState().current) Yield(RunState().current);
}

void CurrentProcess(TValue* receiver, int32_t, int32_t) {
  if (RunState().current) SetNative(*receiver, RunState().current->Handle());
}

}  // namespace process_natives

const TNativeGroup& ProcessNatives() {
  static const TNativeGroup group = {
      {"classes.lang.Process", "native_init", ProcessInit},
      {"classes.lang.Process", "native_exec", ProcessExec},
      {"classes.lang.Process", "native_suspend", ProcessSuspend},
      {"classes.lang.Process", "native_halted", ProcessHalted},
      {"classes.lang.Process", "native_kill", ProcessKill},
      {"classes.lang.Process", "native_free", ProcessFree},
      {"classes.lang.Process", "native_proc_mark", ProcessMark},
  };
  return group;
}

}  // namespace lumov
