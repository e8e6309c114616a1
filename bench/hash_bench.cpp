// Hash table throughput: filling a table with n keys and reading them back,
// for both kinds of table, with integer keys and with string keys.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/lib/hash_table.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

// Built by hand instead of being compiled from source: the constructor fills the field list itself
// and then sets compiled.
class TBenchClass : public THostObject, public TScriptClass {
 public:
  TBenchClass(const char* name, std::initializer_list<const char*> fieldNames)
      : THostObject(THostKind::kClass), TScriptClass(name) {
    SetClassHandle(Handle());
    for (const char* f : fieldNames) fields.push_back({InternSymbol(f), 0});
    compiled = true;
  }
  const char* TypeName() const override { return "TRTTI"; }
};

// Makes and registers the string class once, on the first call. It is not deleted, because the key
// objects kept by StringKeys last for the whole run and need their class.
TBenchClass& Strings() {
  static TBenchClass* cls = [] {
    auto* c = new TBenchClass("String", {"_body"});
    SetStringClass(c);
    return c;
  }();
  return *cls;
}

// Keys lie 7919 apart, so they are distinct but not consecutive; the largest one used here, for i
// = 9999, is 79182081 and fits int32_t.
std::vector<TValue> IntKeys(int64_t n) {
  std::vector<TValue> keys;
  for (int64_t i = 0; i < n; ++i) keys.push_back(IntValue(static_cast<int32_t>(i * 7919)));
  return keys;
}

// Counted string objects "key0", "key1" ... (kept for the whole run).
const std::vector<TValue>& StringKeys(int64_t n) {
  static std::vector<TValue> keys;
  // The string class must be registered before NewString makes the first key.
  Strings();
  // The vector only grows, so it can hold more than n keys: after a run with 10000, a run with 100
  // gets all 10000 back. PutThenGet therefore takes n separately.
  while (static_cast<int64_t>(keys.size()) < n) {
    TValue v{};
    SetObject(v, NewString("key" + std::to_string(keys.size())));
    keys.push_back(v);
  }
  return keys;
}

template <class Table>
void PutThenGet(benchmark::State& state, const std::vector<TValue>& keys, size_t n) {
  for (auto _ : state) {
    // Each iteration starts from an empty table, and the Clear below is part of the measured time.
    Table table;
    for (size_t i = 0; i < n; ++i) table.Put(keys[i], IntValue(static_cast<int32_t>(i)));
    int64_t found = 0;
    // Counts the keys found; passing the sum to DoNotOptimize keeps the compiler from dropping the
    // lookups.
    for (size_t i = 0; i < n; ++i) found += table.Get(keys[i]) != nullptr;
    benchmark::DoNotOptimize(found);
    table.Clear();
  }
  // One item = one put and one get.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_LightIntKeys(benchmark::State& state) {
  PutThenGet<TLightHashtable>(state, IntKeys(state.range(0)), static_cast<size_t>(state.range(0)));
}
void BM_HashIntKeys(benchmark::State& state) {
  PutThenGet<THashtable>(state, IntKeys(state.range(0)), static_cast<size_t>(state.range(0)));
}
void BM_LightStringKeys(benchmark::State& state) {
  PutThenGet<TLightHashtable>(state, StringKeys(state.range(0)),
                              static_cast<size_t>(state.range(0)));
}
void BM_HashStringKeys(benchmark::State& state) {
  PutThenGet<THashtable>(state, StringKeys(state.range(0)), static_cast<size_t>(state.range(0)));
}

BENCHMARK(BM_LightIntKeys)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_HashIntKeys)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LightStringKeys)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_HashStringKeys)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace lumov
