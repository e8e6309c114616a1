// Instruction throughput of the interpreter on hand-laid code: a counting loop
// on a local, field access by slot, calls by name with a warm cache, calls by
// slot, and native calls. Each reports instructions per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "runtime/vm/code_builder.h"
#include "runtime/vm/function.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// Holds the hand-laid methods and owns them: the destructor deletes whatever is in methods,
// including a native function pushed there directly.
class TBenchClass : public THostObject, public TScriptClass {
 public:
  TBenchClass() : THostObject(THostKind::kClass), TScriptClass("Bench") {
    SetClassHandle(Handle());
    fields.push_back({InternSymbol("counter"), 0});
    compiled = true;
  }
  ~TBenchClass() override {
    for (TFunction* m : methods) delete m;
  }
  const char* TypeName() const override { return "TRTTI"; }

  // Appends a method, so its slot is the number of methods added before it. The builder is taken
  // by value, which leaves the caller's copy without the closing Op_Halt. The locals share one
  // name because the code addresses them by index.
  TNormalFunction* Add(const char* name, TCodeBuilder code, int locals) {
    code.Op(Op_Halt);
    auto* f = new TNormalFunction(this, InternSymbol(name));
    for (int i = 0; i < locals; ++i) f->locals.push_back("l");
    f->code = std::make_unique<TCodeBlock>(code.Take());
    methods.push_back(f);
    return f;
  }
};

void Nop(TValue*, int32_t, int32_t) {}

// for (l0 = 0; l0 < n; l0 += 1) BODY — the loop the code generator lays down,
// fused as it would be.
TCodeBuilder CountingLoop(int32_t n, void (*body)(TCodeBuilder&)) {
  TCodeBuilder b;
  // Op_Pop drops the value the assignment leaves, so the stack is level again when the loop
  // starts. A body must leave it level too.
  b.Op(Op_LocalValPtr, {0}).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  uint32_t top = b.Position();
  b.Op(Op_LocalValPtr_Deref, {0, Op_Deref}).PushInt(n).Op(Op_LT);
  // The target is not known yet; PatchHere fills it in once the body and the back jump are laid
  // down.
  uint32_t exit = b.ForwardJump(Op_JumpZero);
  body(b);
  b.Op(Op_LocalValPtr, {0}).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  b.JumpTo(Op_Jump, top);
  b.PatchHere(exit);
  b.Op(Op_PushThis).Op(Op_Ret);
  return b;
}

// Runs body 100000 times per iteration. bodyInstructions must count what one pass executes,
// including the instructions inside a called method, or the reported rate is wrong.
void RunLoop(benchmark::State& state, void (*body)(TCodeBuilder&), int bodyInstructions,
             TBenchClass& cls) {
  constexpr int32_t kIterations = 100000;
  TNormalFunction* loop = cls.Add("loop", CountingLoop(kIterations, body), 1);
  TValue self{};
  SetObject(self, NewInstance(&cls));
  // 4 instructions set l0 to 0; each pass takes 4 for the test, 4 for the increment and 1 for the
  // jump back; the last, failing test takes 4 and the return 2. An empty body gives 900010.
  int64_t perRun = 4 + int64_t{kIterations} * (9 + bodyInstructions) + 4 + 2;
  for (auto _ : state) {
    // A process is run to its end, so each iteration needs a new one; making and destroying it is
    // timed as well.
    TProcess* p = CreateProcessFor(ObjectOf(self), loop);
    RunToEnd(p, 1 << 30);
    Destroy(p);
  }
  state.counters["instructions/s"] =
      benchmark::Counter(double(perRun) * double(state.iterations()), benchmark::Counter::kIsRate);
  // Releases the instance while its class, a local of the caller, still exists.
  SetNull(self);
}

void BM_CountingLoop(benchmark::State& state) {
  TBenchClass cls;
  RunLoop(
      state, [](TCodeBuilder&) {}, 0, cls);
}
BENCHMARK(BM_CountingLoop);

void BM_FieldBySlot(benchmark::State& state) {
  TBenchClass cls;
  // counter += 1 through the receiver's slot 0
  RunLoop(
      state,
      [](TCodeBuilder& b) {
        b.Op(Op_PushThis_SMemberValPtr, {Op_SMemberValPtr, 0})
            .PushInt(1)
            .Op(Op_AddSubst)
            .Op(Op_Pop);
      },
      4, cls);
}
BENCHMARK(BM_FieldBySlot);

void BM_DCallWarmCache(benchmark::State& state) {
  TBenchClass cls;
  TCodeBuilder leaf;
  leaf.Op(Op_PushThis).Op(Op_Ret);
  // Added before RunLoop adds the loop itself.
  cls.Add("leaf", leaf, 0);
  // this.leaf(); the cache word stays warm after the first call
  RunLoop(
      state,
      [](TCodeBuilder& b) {
        b.Op(Op_PushThis).Op(Op_DCall, {0, uint32_t(InternSymbol("leaf")), 0}).Op(Op_Pop);
      },
      5, cls);
}
BENCHMARK(BM_DCallWarmCache);

void BM_SCall(benchmark::State& state) {
  TBenchClass cls;
  TCodeBuilder leaf;
  leaf.Op(Op_PushThis).Op(Op_Ret);
  cls.Add("leaf", leaf, 0);  // slot 0
  RunLoop(
      state,
      [](TCodeBuilder& b) {
        b.Op(Op_PushThis).Op(Op_SCall, {0, 0}).Op(Op_Pop);
      },
      5, cls);
}
BENCHMARK(BM_SCall);

void BM_NativeCall(benchmark::State& state) {
  TBenchClass cls;
  auto* native = new TNativeFunction(&cls, InternSymbol("nop"));
  native->routine = Nop;
  cls.methods.push_back(native);
  // The lambda below has to convert to a plain function pointer and so cannot capture; a static
  // variable carries the handle instead. It is set anew on every call because each call makes its
  // own native function.
  static THostHandle handle;
  handle = native->Handle();
  RunLoop(
      state,
      [](TCodeBuilder& b) {
        b.Op(Op_PushThis).PushInt(1).Op(Op_NativeCall, {1, handle}).Op(Op_Pop);
      },
      4, cls);
}
BENCHMARK(BM_NativeCall);

}  // namespace
}  // namespace lumov
