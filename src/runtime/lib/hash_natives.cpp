#include "runtime/lib/hash_natives.h"

#include <exception>
#include <memory>
#include <vector>

#include "runtime/lib/hash_table.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/function.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

// The table named by the first argument; a value that names none fails the
// process (a table that is gone must not be read, and answering the receiver
// would make loops over _n_hasNext endless).
TAbstractHashtable& TableArg(TValue* receiver) {
  const TValue& h = *NativeArg(receiver, 1);
  TAbstractHashtable* t = HashtableOf(h);
  if (!t) RaiseRuntimeError(ValueToText(h) + CatalogueText(" is not a hash table."));
  return *t;
}

void LightInit(TValue* receiver, int32_t, int32_t) {
  SetNative(*receiver, (new TLightHashtable)->Handle());
}

void HashInit(TValue* receiver, int32_t, int32_t) {
  SetNative(*receiver, (new THashtable)->Handle());
}

void Get(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  const TValue* v = TableArg(receiver).Get(*NativeArg(receiver, 2));
  if (v) {
    AssignValue(*receiver, v);
  } else {
    SetNull(*receiver);
  }
}

void Put(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  TableArg(receiver).Put(*NativeArg(receiver, 2), *NativeArg(receiver, 3));
}

void Remove(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  TAbstractHashtable::TEntry taken;
  if (!TableArg(receiver).Take(*NativeArg(receiver, 2), taken)) {
    SetNull(*receiver);
    return;
  }
  // The value's count moves into the result; the key's and the receiver's
  // are given up, both even when the first release fails.
  TValue old = *receiver;
  *receiver = taken.value;
  std::exception_ptr first;
  for (const TValue* cell : {&old, &taken.key}) {
    try {
      Release(*cell);
    } catch (const ERuntimeError&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void Size(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, TableArg(receiver).Size());
}

void StartFind(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TableArg(receiver).StartFind();
}

void HasNext(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, TableArg(receiver).HasNext() ? 1 : 0);
}

void NextKey(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  if (const TValue* key = TableArg(receiver).NextKey()) {
    AssignValue(*receiver, key);
  } else {
    SetNull(*receiver);
  }
}

void Destroy(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::unique_ptr<TAbstractHashtable> t(HashtableOf(*NativeArg(receiver, 1)));
  if (t) t->Clear();
}

void GcMark(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  MarkHashTable(*NativeArg(receiver, 1));
}

// Try forms (function.h): with a live table in argument 1 (or too few
// arguments to do anything) these natives raise nothing; without one they
// would fail the process.
template <TNativeRoutine kNative, int32_t kNeed>
bool TryOnTable(TValue* receiver, int32_t count) {
  if (count >= kNeed && !HashtableOf(*NativeArg(receiver, 1))) return false;
  kNative(receiver, count, 0);
  return true;
}

}  // namespace

void MarkHashTable(const TValue& handle) {
  TAbstractHashtable* t = HashtableOf(handle);
  if (!t) return;
  // Marking may run gc_mark methods, which may change the table: mark from a
  // copy of its cells.
  std::vector<TValue> cells;
  cells.reserve(2 * static_cast<size_t>(t->Size()));
  t->ForEachCell([&cells](const TValue& v) {
    if (v.tag == tvObject) cells.push_back(v);
  });
  for (const TValue& v : cells) MarkValue(v);
}

const TNativeGroup& HashTableNatives() {
  static const bool guarded = [] {
    MarkTryableNative(Get, TryOnTable<Get, 2>);
    MarkTryableNative(Put, TryOnTable<Put, 3>);
    MarkTryableNative(Remove, TryOnTable<Remove, 2>);
    return true;
  }();
  (void)guarded;
  static const TNativeGroup group = {
      {"AbstractHashTable", "_n_get", Get},
      {"AbstractHashTable", "_n_put", Put},
      {"AbstractHashTable", "_n_remove", Remove},
      {"AbstractHashTable", "_n_size", Size},
      {"AbstractHashTable", "_n_startFind", StartFind},
      {"AbstractHashTable", "_n_hasNext", HasNext},
      {"AbstractHashTable", "_n_nextKey", NextKey},
      {"AbstractHashTable", "_n_destroy", Destroy},
      {"HashTable", "_n_init", HashInit},
      {"LightHashTable", "_n_init", LightInit},
  };
  return group;
}

const TNativeGroup& HashTableMarkNatives() {
  static const TNativeGroup group = {
      {"AbstractHashTable", "_n_gc_mark", GcMark},
  };
  return group;
}

}  // namespace lumov
