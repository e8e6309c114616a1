#include "runtime/lib/object_natives.h"

#include "runtime/lib/key_state.h"
#include "runtime/lib/math_natives.h"
#include "runtime/lib/process_natives.h"
#include "runtime/lib/reflection_natives.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/function.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"

namespace lumov {
namespace {

TPageHashCode pageHashCode = nullptr;

void GetClassName(TValue* receiver, int32_t, int32_t) {
  // NewString runs before SetObject overwrites the cell, so the cell still names o while its class
  // name is read.
  if (TfObject* o = ObjectOf(*receiver)) SetObject(*receiver, NewString(o->Class()->ClassName()));
}

void ClearAllValues(TValue* receiver, int32_t, int32_t) {
  TfObject* o = ObjectOf(*receiver);
  if (!o) return;
  uint32_t n = static_cast<uint32_t>(o->Class()->fields.size());
  // Fields become the integer 0, not null.
  for (uint32_t i = 0; i < n; ++i) SetInt(o->Field(i), 0);
}

void MakeNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetNative(*receiver, static_cast<uint32_t>(ValueToInt(*NativeArg(receiver, 1))));
}

void NativeIs(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TfObject* o = ObjectOf(*receiver);
  auto* cls = LookupHostAs<TScriptClass>(NativeOf(*NativeArg(receiver, 1)));
  // A receiver that is no object, or an argument that names no script class, answers 0.
  SetInt(*receiver, o && cls && o->Class()->InheritsFrom(cls) ? 1 : 0);
}

void GcMark(TValue* receiver, int32_t count, int32_t) {
  if (count >= 1) MarkValue(*NativeArg(receiver, 1));
}

void ObjectHandle(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  const TValue& v = *NativeArg(receiver, 1);
  // A handle above 0x7FFFFFFF comes out negative; the cast to uint32_t in RefCount brings the same
  // bits back.
  SetInt(*receiver, v.tag == tvObject ? static_cast<int32_t>(v.payload) : 0);
}

void RefCount(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  // A handle that names no live object answers 0 rather than reading memory.
  TfObject* o = ValidatedObject(static_cast<uint32_t>(ValueToInt(*NativeArg(receiver, 1))));
  SetInt(*receiver, o ? o->refcount : 0);
}

void BreakExec(TValue*, int32_t, int32_t) {
  RunState().debuggerAllowance = 0;
  if (RunState().current) RunState().current->stepsLeft = 0;
}

void CurrentFunc(TValue* receiver, int32_t, int32_t) {
  TProcess* p = RunState().current;
  if (!p || !p->frame) return;
  if (TFunction* f = FunctionFromHandle(p->frame->method)) {
    SetObject(*receiver, NewString(f->GetName()));
  }
}

void Refresh(TValue*, int32_t, int32_t) {
  KernelHost().TickSequencer();
}

void ErrorValueNative(TValue* receiver, int32_t, int32_t) {
  SetError(*receiver, 0);
}

// Bound to several names that must exist for scripts but do no work; the receiver is left as the
// result.
void Nothing(TValue*, int32_t, int32_t) {}

void PageHashCode(TValue* receiver, int32_t, int32_t) {
  SetInt(*receiver, pageHashCode ? pageHashCode() : 0);
}

void GetKey(TValue* receiver, int32_t count, int32_t) {
  // A call without arguments starts a new key frame. Outside design mode a script that leaves it
  // out keeps reading the hold count of each key's first poll.
  if (count < 1) {
    NewKeyFrame();
    return;
  }
  SetInt(*receiver, PollKey(ValueToFloat(*NativeArg(receiver, 1))));
}

void Print(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::string text = ValueToText(*NativeArg(receiver, 1));
  TTraceList trace = RunState().current ? StackTrace(RunState().current) : TTraceList{};
  ConsoleScriptPrint(text, trace);
}

}  // namespace

// Until a hook is set, and again after nullptr is passed, getPageHashCode answers 0.
void SetPageHashCode(TPageHashCode hook) {
  pageHashCode = hook;
}

const TNativeGroup& ObjectNatives() {
  static const TNativeGroup group = {
      {"classes.lang.Object", "_getClassName", GetClassName},
      {"classes.lang.Object", "_n_clearAllValues", ClearAllValues},
      {"classes.lang.Object", "TObject", MakeNative},
      {"classes.lang.Object", "native_is", NativeIs},
      {"classes.lang.Object", "native_gc_mark", GcMark},
      {"classes.lang.Object", "_n_objhandle", ObjectHandle},
      {"classes.lang.Object", "_n_refcount", RefCount},
      {"classes.lang.Object", "breakExec", BreakExec},
      {"classes.lang.Object", "currentFunc", CurrentFunc},
      {"classes.lang.Object", "_n_refresh", Refresh},
      {"classes.lang.Object", "_n_errorValue", ErrorValueNative},
      {"classes.lang.Object", "setMapPat", Nothing},
      {"classes.lang.Object", "_inspect", Nothing},
      {"classes.lang.Object", "_dynamicInspect", Nothing},
      {"classes.lang.Object", "getPageHashCode", PageHashCode},
      {"classes.lang.Object", "getkey", GetKey},
      {"classes.lang.Object", "print", Print},
      {"classes.lang.Object", "getTime", math_natives::GetTime},
      {"classes.lang.Object", "_n_randomize", math_natives::Randomize},
      {"classes.lang.Object", "rnd", math_natives::Rnd},
      {"classes.lang.Object", "sin", math_natives::Sin},
      {"classes.lang.Object", "cos", math_natives::Cos},
      {"classes.lang.Object", "angle", math_natives::Angle},
      {"classes.lang.Object", "dist", math_natives::Dist},
      {"classes.lang.Object", "trunc", math_natives::Trunc},
      {"classes.lang.Object", "floor", math_natives::Floor},
      {"classes.lang.Object", "sqrt", math_natives::Sqrt},
      {"classes.lang.Object", "valueOf", math_natives::ValueOf},
      {"classes.lang.Object", "_getParentClassName", reflection_natives::GetParentClassName},
      {"classes.lang.Object", "_n_getValueByIndex", reflection_natives::GetValueByIndex},
      {"classes.lang.Object", "_n_setValueByIndex", reflection_natives::SetValueByIndex},
      {"classes.lang.Object", "_n_getValueCount", reflection_natives::GetValueCount},
      {"classes.lang.Object", "_n_getValueName", reflection_natives::GetValueName},
      {"classes.lang.Object", "_n_getValueIndex", reflection_natives::GetValueIndex},
      {"classes.lang.Object", "isInt", reflection_natives::IsInt},
      {"classes.lang.Object", "isFloat", reflection_natives::IsFloat},
      {"classes.lang.Object", "suspend", process_natives::Suspend},
      {"classes.lang.Object", "currentProcess", process_natives::CurrentProcess},
  };
  return group;
}

}  // namespace lumov
