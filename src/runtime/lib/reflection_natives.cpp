#include "runtime/lib/reflection_natives.h"

#include <algorithm>
#include <string>

#include "runtime/vm/host_list.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

struct TReceiver {
  TfObject* object = nullptr;
  TScriptClass* cls = nullptr;
};

// Sets object and cls together or leaves both null, so callers need to test object alone before
// using cls.
TReceiver ReceiverOf(const TValue* receiver) {
  TReceiver r;
  r.object = ObjectOf(*receiver);
  if (r.object) r.cls = r.object->Class();
  if (!r.cls) r.object = nullptr;
  return r;
}

// Field cell i of the receiver; raises the list index error when i is not one
// of the object's cells.
TValue& FieldCell(const TReceiver& r, int32_t i) {
  // A size below the header counts as no cells, because the unsigned subtraction would otherwise
  // wrap to a huge number. A cell takes 8 bytes: an instance of header size plus 24 has 3 cells.
  size_t cells = r.cls->instanceSize < static_cast<int32_t>(TfObject::kHeaderSize)
                     ? 0
                     : (static_cast<size_t>(r.cls->instanceSize) - TfObject::kHeaderSize) / 8;
  // The smaller bound wins: with 3 cells and 5 listed fields, index 3 is refused.
  size_t n = std::min(cells, r.cls->fields.size());
  if (i < 0 || static_cast<size_t>(i) >= n) RaiseListIndexError(i);
  return r.object->Field(static_cast<uint32_t>(i));
}

}  // namespace

// The natives, bound from the table of classes.lang.Object (object_natives.cpp).
namespace reflection_natives {

void GetValueByIndex(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TReceiver r = ReceiverOf(receiver);
  if (!r.object) return;
  TValue& cell = FieldCell(r, ValueToInt(*NativeArg(receiver, 1)));
  AssignValue(*receiver, &cell);
}

void SetValueByIndex(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  TReceiver r = ReceiverOf(receiver);
  if (!r.object) return;
  TValue& cell = FieldCell(r, ValueToInt(*NativeArg(receiver, 1)));
  AssignValue(cell, NativeArg(receiver, 2));
}

void GetValueCount(TValue* receiver, int32_t, int32_t) {
  TReceiver r = ReceiverOf(receiver);
  if (!r.object) return;
  SetInt(*receiver, static_cast<int32_t>(r.cls->fields.size()));
}

void GetValueName(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TReceiver r = ReceiverOf(receiver);
  if (!r.object) return;
  int32_t i = ValueToInt(*NativeArg(receiver, 1));
  // The negative test must come first, since the cast would turn -1 into a huge index. Names need
  // no cell, so the field list alone is the bound here.
  if (i < 0 || static_cast<size_t>(i) >= r.cls->fields.size()) RaiseListIndexError(i);
  std::string name = SymbolName(r.cls->fields[static_cast<size_t>(i)].symbol);
  SetObject(*receiver, NewString(name));
}

void GetValueIndex(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TReceiver r = ReceiverOf(receiver);
  if (!r.object) return;
  int32_t symbol = InternSymbol(ValueToText(*NativeArg(receiver, 1)));
  uint32_t cacheWord = 0;  // entry 0 first, then the last entry of the name
  SetInt(*receiver, r.cls->LookupField(symbol, cacheWord));
}

void IsInt(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, NativeArg(receiver, 1)->tag == tvInt ? 1 : 0);
}

void IsFloat(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, NativeArg(receiver, 1)->tag == tvFloat ? 1 : 0);
}

void GetParentClassName(TValue* receiver, int32_t, int32_t) {
  TReceiver r = ReceiverOf(receiver);
  if (!r.object) return;
  std::string name;
  if (const TScriptClass* parent = r.cls->superclass) {
    name = parent->ClassName();
    // Keeps what follows the last dot: "classes.lang.Object" becomes "Object". A name without a
    // dot stays whole, and a class with no superclass answers an empty string.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(0, dot + 1);
  }
  SetObject(*receiver, NewString(name));
}

}  // namespace reflection_natives

}  // namespace lumov
