#include "runtime/vm/string_object.h"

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

std::string_view StringObjectText(TfObject* o) {
  TScriptClass* cls = o->Class();
  if (!cls) return {};
  uint32_t slot = bodySlotHint;
  int32_t index = cls->LookupField(sym::kBody, slot);
  if (index < 0) return {};
  const TValue& body = o->Field(static_cast<uint32_t>(index));
  auto* s = static_cast<TfString*>(LookupHost(NativeOf(body), THostKind::kString));
  return s ? std::string_view(s->text) : std::string_view();
}

TfObject* NewString(std::string_view text) {
  if (!stringClass) RaiseRuntimeError("classes.lang.String is not loaded.");
  TfObject* o = NewInstance(stringClass);
  int32_t index = stringClass->LookupField(sym::kBody, bodySlotHint);
  if (index >= 0) {
    auto* body = new TfString(std::string(text));
    o->Field(static_cast<uint32_t>(index)) = NativeValue(body->Handle());
  }
  return o;
}

void MakeStringValue(std::string_view text, TValue& cell) {
  TfObject* o = NewString(text);
  cell = TValue{tvObject, {0, 0, 0}, o->Handle()};
}

}  // namespace lumov
