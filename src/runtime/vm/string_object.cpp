#include "runtime/vm/string_object.h"

#include <cstdint>
#include <vector>

#include "runtime/vm/counters.h"
#include "runtime/vm/function.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// The kernel's string class, and freed bodies kept for reuse: strings are
// made and dropped in great numbers, and a reused body keeps its slot and its
// text's storage. A body holds a handle of its kernel's host table, so the
// spares go with the kernel.
constexpr size_t kMaxSpareBodies = 32;
struct TStringParts {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kStrings;
  TStringParts() = default;
  TStringParts(const TStringParts&) = delete;
  TStringParts& operator=(const TStringParts&) = delete;
  ~TStringParts() {
    for (size_t i = 0; i < spareCount; ++i) delete spareBodies[i];
    string_detail::classId = 0;
  }

  TScriptClass* stringClass = nullptr;
  uint32_t bodySlotHint = 0;  // remembered slot of _body in the string class
  TfString* spareBodies[kMaxSpareBodies] = {};
  size_t spareCount = 0;
};

TStringParts& Parts() {
  return KernelPart<TStringParts>();
}

}  // namespace

TfString::TfString(std::string t) : THostObject(THostKind::kString), text(std::move(t)) {
  ++Counters().liveStrings;
}

TfString::~TfString() {
  --Counters().liveStrings;
}

namespace string_detail {
uint32_t classId = 0;
}  // namespace string_detail

void SetStringClass(TScriptClass* cls) {
  TStringParts& parts = Parts();
  parts.stringClass = cls;
  string_detail::classId = cls ? cls->Id() : 0;
  parts.bodySlotHint = 0;
}

TScriptClass* StringClass() {
  return Parts().stringClass;
}

TfString* StringBodyOf(TfObject* o) {
  TScriptClass* cls = ClassById(o->classId);
  if (!cls) return nullptr;
  // The string class's slot of _body first, checked in place; any other
  // class (or a string class whose fields moved) asks the field list.
  uint32_t slot = Parts().bodySlotHint;
  int32_t index = slot < cls->fields.size() && cls->fields[slot].symbol == sym::kBody
                      ? static_cast<int32_t>(slot)
                      : cls->LookupField(sym::kBody, slot);
  if (index < 0) return nullptr;
  const TValue& body = o->Field(static_cast<uint32_t>(index));
  return static_cast<TfString*>(LookupHost(NativeOf(body), THostKind::kString));
}

std::string_view StringObjectText(TfObject* o) {
  TfString* s = StringBodyOf(o);
  return s ? std::string_view(s->text) : std::string_view();
}

namespace {

TfString* SpareBody() {
  TStringParts& parts = Parts();
  if (parts.spareCount == 0) return nullptr;
  // Its handle was renewed when it was freed.
  TfString* body = parts.spareBodies[--parts.spareCount];
  ++Counters().liveStrings;
  return body;
}

// Bodies larger than this are given back to the system when freed.
constexpr size_t kLargestSpareText = 256;

// A reused body's new text: copied into the storage it has (no general
// replace), or the new text's own storage taken over.
void SetBodyText(std::string& body, std::string_view text) {
  auto at = reinterpret_cast<uintptr_t>(text.data());
  auto storage = reinterpret_cast<uintptr_t>(body.data());
  if (at >= storage && at <= storage + body.capacity()) {
    body.assign(text.data(), text.size());  // its own text (a shared body): the careful way
    return;
  }
  body.clear();
  body.append(text.data(), text.size());
}
void SetBodyText(std::string& body, std::string&& text) {
  body = std::move(text);
}

// The string object in the pool block the next new string takes, when that
// block holds an unreferenced string whose destruction would only free its
// body: _body is the class's only field and holds a live body of ordinary
// size, the destructor is the string class's own (PushThis; the field;
// NativeCall of FreeStringBodyNative, a leaf native: a forwarding destructor,
// run without a process wherever this answers non-null). nullptr when the
// next string takes the ordinary path.
TfObject* DeadStringToRenew(TfString*& body) {
  TScriptClass* cls = Parts().stringClass;
  if (cls->instanceSize < 0 || cls->fields.size() != 1 || cls->fields[0].symbol != sym::kBody ||
      !cls->compiled) {
    return nullptr;
  }
  TfObject* o = NextFreeBlock(cls);
  if (!o || o->refcount != 0) return nullptr;
  TFunction* destructor = cls->Destructor();
  if (!destructor || destructor->IsNative()) return nullptr;
  TCodeBlock* code = static_cast<TNormalFunction*>(destructor)->code.get();
  if (!code || code->Shape() != TCodeShape::kForwardField || code->Code()[3] != 0) return nullptr;
  TFunction* leaf = FunctionFromHandle(code->Code()[7]);
  if (!leaf || !leaf->IsNative() ||
      static_cast<TNativeFunction*>(leaf)->routine != FreeStringBodyNative) {
    return nullptr;
  }
  if (!DefaultDestructorRunner() || !NestedRunAllowed() ||
      RunState().debuggerAllowance < kUnlimitedSteps) {
    return nullptr;
  }
  body = static_cast<TfString*>(LookupHost(NativeOf(o->Field(0)), THostKind::kString));
  if (!body || body->text.capacity() > kLargestSpareText) return nullptr;
  return o;
}

template <class Text>
TfObject* NewStringOf(Text&& text) {
  TStringParts& parts = Parts();
  if (!parts.stringClass) RaiseRuntimeError("classes.lang.String is not loaded.");
  // Destroying the dead string and making the new one would free its body
  // and take it back at once: the body stays, with a new handle as a freed
  // body gets, so that handles to its old use are stale.
  TfString* reused = nullptr;
  if (TfObject* o = DeadStringToRenew(reused)) {
    reused->ReissueHandle();
    SetBodyText(reused->text, std::forward<Text>(text));
    RenewInstance(parts.stringClass, o);
    o->Field(0) = NativeValue(reused->Handle());
    return o;
  }
  int32_t index = parts.stringClass->LookupField(sym::kBody, parts.bodySlotHint);
  TfObject* o = NewInstance(parts.stringClass);
  if (index >= 0) {
    TfString* body = NewStringBody(std::forward<Text>(text));
    o->Field(static_cast<uint32_t>(index)) = NativeValue(body->Handle());
  }
  return o;
}

}  // namespace

TfString* NewStringBody(std::string_view text) {
  if (TfString* body = SpareBody()) {
    body->text.assign(text);
    return body;
  }
  return new TfString(std::string(text));
}

TfString* NewStringBody(std::string&& text) {
  if (TfString* body = SpareBody()) {
    body->text = std::move(text);
    return body;
  }
  return new TfString(std::move(text));
}

void FreeStringBody(TfString* body) {
  if (!body) return;
  TStringParts& parts = Parts();
  if (parts.spareCount >= kMaxSpareBodies || body->text.capacity() > kLargestSpareText) {
    delete body;
    return;
  }
  // Stale at once: no handle to the freed body finds it while it waits.
  body->ReissueHandle();
  body->text.clear();
  --Counters().liveStrings;
  parts.spareBodies[parts.spareCount++] = body;
}

void FreeStringBodyNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  FreeStringBody(
      static_cast<TfString*>(LookupHost(NativeOf(*NativeArg(receiver, 1)), THostKind::kString)));
}

TfObject* NewString(std::string_view text) {
  return NewStringOf(text);
}

TfObject* NewString(std::string&& text) {
  return NewStringOf(std::move(text));
}

TfObject* NewString(const char* text) {
  return NewStringOf(std::string_view(text));
}

void MakeStringValue(std::string_view text, TValue& cell) {
  TfObject* o = NewString(text);
  cell = TValue{tvObject, {0, 0, 0}, o->Handle()};
}

}  // namespace lumov
