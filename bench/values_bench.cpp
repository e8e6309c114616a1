// Value copies with reference counting, and object allocation from a pool.
#include <benchmark/benchmark.h>

#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

class TBenchClass : public THostObject, public TScriptClass {
 public:
  explicit TBenchClass(int fieldCount) : THostObject(THostKind::kClass), TScriptClass("Bench") {
    SetClassHandle(Handle());
    for (int i = 0; i < fieldCount; ++i)
      fields.push_back({InternSymbol("f" + std::to_string(i)), 0});
    compiled = true;
  }
  const char* TypeName() const override { return "TRTTI"; }
};

// One counted copy of an object value into a cell and the release of it.
void BM_AssignAndReleaseObject(benchmark::State& state) {
  TBenchClass cls(4);
  TValue source{};
  SetObject(source, NewInstance(&cls));
  TValue* cell = HeapPtr<TValue>(HeapAlloc(8));
  for (auto _ : state) {
    AssignValue(*cell, &source);
    benchmark::DoNotOptimize(cell);
    SetNull(*cell);
  }
  SetNull(source);
}
BENCHMARK(BM_AssignAndReleaseObject);

// The same for an integer: the tag test alone.
void BM_AssignAndReleaseInt(benchmark::State& state) {
  TValue source = IntValue(42);
  TValue* cell = HeapPtr<TValue>(HeapAlloc(8));
  for (auto _ : state) {
    AssignValue(*cell, &source);
    benchmark::DoNotOptimize(cell);
    SetNull(*cell);
  }
}
BENCHMARK(BM_AssignAndReleaseInt);

// A short-lived object: allocated, counted once, dropped to count 0; the next
// allocation destroys and reuses its block.
void BM_NewInstanceReuse(benchmark::State& state) {
  TBenchClass cls(static_cast<int>(state.range(0)));
  TValue cell{};
  for (auto _ : state) {
    SetObject(cell, NewInstance(&cls));
    SetNull(cell);
  }
  state.counters["pool_blocks"] = static_cast<double>(cls.pool.size());
}
BENCHMARK(BM_NewInstanceReuse)->Arg(4)->Arg(16);

// Growing a pool: every object stays referenced, so each allocation takes a
// fresh block after scanning the referenced ones (the pool's linear scan).
void BM_NewInstanceGrowing(benchmark::State& state) {
  const int live = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* cls = new TBenchClass(4);
    std::vector<TValue> cells(static_cast<size_t>(live));
    state.ResumeTiming();
    for (auto& c : cells) SetObject(c, NewInstance(cls));
    state.PauseTiming();
    for (auto& c : cells) SetNull(c);
    delete cls;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * live);
}
BENCHMARK(BM_NewInstanceGrowing)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace lumov
