/*
 * Gives script arrays their storage: a heap list of value cells that scripts hold as a native
 * handle. Init puts that handle in the receiver; the other natives find the list again through
 * ListArg from argument 1, and Free ends its life. Results go back through the receiver, which
 * stays as it was when ListArg yields no list. ArrayNatives binds the routines to script names and
 * pairs three of them with try forms.
 */
#include "runtime/lib/array_natives.h"

#include "runtime/vm/function.h"
#include "runtime/vm/host_list.h"

namespace lumov {
namespace {

// The list in argument 1, when at least need arguments were passed and the
// argument names a live list; else nullptr (the native then does nothing).
TList* ListArg(TValue* receiver, int32_t count, int32_t need) {
  // Tested before argument 1 is read, so a call with too few arguments never touches a cell that
  // was not passed.
  if (count < need) return nullptr;
  return ListOf(*NativeArg(receiver, 1));
}

// The new list has no owner but the handle, so it lives until Free is called with it.
void Init(TValue* receiver, int32_t, int32_t) {
  SetNative(*receiver, (new TList())->Handle());
}

void Add(TValue* receiver, int32_t count, int32_t) {
  if (TList* list = ListArg(receiver, count, 2)) list->Add(*NativeArg(receiver, 2));
}

void Insert(TValue* receiver, int32_t count, int32_t) {
  if (TList* list = ListArg(receiver, count, 3)) {
    list->Insert(ValueToInt(*NativeArg(receiver, 2)), *NativeArg(receiver, 3));
  }
}

void Get(TValue* receiver, int32_t count, int32_t) {
  if (TList* list = ListArg(receiver, count, 2)) {
    AssignValue(*receiver, &list->At(ValueToInt(*NativeArg(receiver, 2))));
  }
}

void Set(TValue* receiver, int32_t count, int32_t) {
  if (TList* list = ListArg(receiver, count, 3)) {
    AssignValue(list->At(ValueToInt(*NativeArg(receiver, 2))), NativeArg(receiver, 3));
  }
}

void Size(TValue* receiver, int32_t count, int32_t) {
  if (TList* list = ListArg(receiver, count, 1)) SetFloat(*receiver, list->Count());
}

// Remove hands over the element's count; the receiver takes its own by assignment, so the removed
// copy's is given up afterwards.
void Delete(TValue* receiver, int32_t count, int32_t) {
  if (TList* list = ListArg(receiver, count, 2)) {
    TValue removed = list->Remove(ValueToInt(*NativeArg(receiver, 2)));
    AssignValue(*receiver, &removed);
    Release(removed);
  }
}

void IndexOf(TValue* receiver, int32_t count, int32_t) {
  TList* list = ListArg(receiver, count, 2);
  if (!list) return;
  const TValue& v = *NativeArg(receiver, 2);
  int32_t found = -1;
  for (uint32_t i = 0; i < list->Count(); ++i) {
    if (CompareValues(list->AtUnchecked(i), v) == 0) {
      found = static_cast<int32_t>(i);
      break;
    }
  }
  SetInt(*receiver, found);
}

// Stricter than IndexOf: tag and payload must both be identical, so elements that CompareValues
// merely ranks as equal are passed over.
void LightIndexOf(TValue* receiver, int32_t count, int32_t) {
  TList* list = ListArg(receiver, count, 2);
  if (!list) return;
  const TValue& v = *NativeArg(receiver, 2);
  int32_t found = -1;
  for (uint32_t i = 0; i < list->Count(); ++i) {
    const TValue& e = list->AtUnchecked(i);
    if (e.tag == v.tag && e.payload == v.payload) {
      found = static_cast<int32_t>(i);
      break;
    }
  }
  SetInt(*receiver, found);
}

void Pack(TValue* receiver, int32_t count, int32_t) {
  TList* list = ListArg(receiver, count, 2);
  if (!list) return;
  // Goes from the back, so a removal shifts only elements already checked: 5,0,0,7 loses index 2,
  // then index 1, leaving 5,7. The test comes before the decrement, so an empty list ends at once
  // without wrapping.
  for (uint32_t i = list->Count(); i-- > 0;) {
    if (ValueToInt(list->AtUnchecked(i)) == 0) Release(list->Remove(i));
  }
}

void Free(TValue* receiver, int32_t count, int32_t) {
  if (TList* list = ListArg(receiver, count, 1)) {
    list->Clear();
    delete list;
  }
}

// Try forms (function.h): Get and Set that give up on an index outside the
// list (where At raises) instead of raising; Add never raises.
bool TryGet(TValue* receiver, int32_t count) {
  TList* list = ListArg(receiver, count, 2);
  if (!list) return true;
  int32_t i = ValueToInt(*NativeArg(receiver, 2));
  // With three elements, 2 passes while 3 and -1 give up, before the receiver is changed. This
  // check is what permits AtUnchecked below.
  if (i < 0 || static_cast<uint32_t>(i) >= list->Count()) return false;
  AssignValue(*receiver, &list->AtUnchecked(static_cast<uint32_t>(i)));
  return true;
}
bool TrySet(TValue* receiver, int32_t count) {
  TList* list = ListArg(receiver, count, 3);
  // Set would do nothing here either, so the call counts as done, not given up.
  if (!list) return true;
  int32_t i = ValueToInt(*NativeArg(receiver, 2));
  if (i < 0 || static_cast<uint32_t>(i) >= list->Count()) return false;
  AssignValue(list->AtUnchecked(static_cast<uint32_t>(i)), NativeArg(receiver, 3));
  return true;
}
bool TryAdd(TValue* receiver, int32_t count) {
  Add(receiver, count, 0);
  return true;
}

}  // namespace

const TNativeGroup& ArrayNatives() {
  // The static initializer runs once, on the first call, so the pairs are marked before the group
  // is handed out.
  static const bool guarded = [] {
    MarkTryableNative(Get, TryGet);
    MarkTryableNative(Set, TrySet);
    MarkTryableNative(Add, TryAdd);
    return true;
  }();
  (void)guarded;
  static const TNativeGroup group = {
      {"classes.lang.Array", "native_init", Init},
      {"classes.lang.Array", "native_add", Add},
      {"classes.lang.Array", "_n_insert", Insert},
      {"classes.lang.Array", "native_get", Get},
      {"classes.lang.Array", "native_set", Set},
      {"classes.lang.Array", "native_size", Size},
      {"classes.lang.Array", "native_delete", Delete},
      {"classes.lang.Array", "native_indexof", IndexOf},
      {"classes.lang.Array", "native_lightindexof", LightIndexOf},
      {"classes.lang.Array", "_n_pack", Pack},
      {"classes.lang.Array", "native_free", Free},
  };
  return group;
}

}  // namespace lumov
