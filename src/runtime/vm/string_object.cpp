#include "runtime/vm/string_object.h"

#include <vector>

#include "runtime/vm/counters.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

TScriptClass* stringClass = nullptr;
uint32_t bodySlotHint = 0;  // remembered slot of _body in the string class

}  // namespace

TfString::TfString(std::string t) : THostObject(THostKind::kString), text(std::move(t)) {
  ++gCounters.liveStrings;
}

TfString::~TfString() {
  --gCounters.liveStrings;
}

void SetStringClass(TScriptClass* cls) {
  stringClass = cls;
  bodySlotHint = 0;
}

TScriptClass* StringClass() {
  return stringClass;
}

bool IsStringObject(const TfObject* o) {
  return stringClass && o->classId == stringClass->Id();
}

TfString* StringBodyOf(TfObject* o) {
  TScriptClass* cls = o->Class();
  if (!cls) return nullptr;
  uint32_t slot = bodySlotHint;
  int32_t index = cls->LookupField(sym::kBody, slot);
  if (index < 0) return nullptr;
  const TValue& body = o->Field(static_cast<uint32_t>(index));
  return static_cast<TfString*>(LookupHost(NativeOf(body), THostKind::kString));
}

std::string_view StringObjectText(TfObject* o) {
  TfString* s = StringBodyOf(o);
  return s ? std::string_view(s->text) : std::string_view();
}

namespace {

// Freed bodies kept for reuse: strings are made and dropped in great numbers,
// and a reused body keeps its slot and its text's storage.
// A plain array: set up before any code runs and never torn down, so the
// hot paths need no first-use guard.
constexpr size_t kMaxSpareBodies = 32;
TfString* spareBodies[kMaxSpareBodies];
size_t spareCount = 0;

TfString* SpareBody() {
  if (spareCount == 0) return nullptr;
  // Its handle was renewed when it was freed.
  TfString* body = spareBodies[--spareCount];
  ++gCounters.liveStrings;
  return body;
}

template <class Text>
TfObject* NewStringOf(Text&& text) {
  if (!stringClass) RaiseRuntimeError("classes.lang.String is not loaded.");
  TfObject* o = NewInstance(stringClass);
  int32_t index = stringClass->LookupField(sym::kBody, bodySlotHint);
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
  if (spareCount >= kMaxSpareBodies || body->text.capacity() > 256) {
    delete body;
    return;
  }
  // Stale at once: no handle to the freed body finds it while it waits.
  body->ReissueHandle();
  body->text.clear();
  --gCounters.liveStrings;
  spareBodies[spareCount++] = body;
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
