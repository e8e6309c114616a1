#include <gtest/gtest.h>

#include <cstring>

#include "runtime/lib/process_natives.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"
#include "support/test_host.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

std::vector<std::string> boxes;
std::vector<std::string> lines;

class Interpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    lines.clear();
    RunState().lastReported.clear();
    RunState().preempted = false;
    UseTestHost().onBox = [](std::string_view t) { boxes.emplace_back(t); };
    UseTestHost().onLine = [](std::string_view t) { lines.emplace_back(t); };
  }
  void TearDown() override { ResetTestHost(); }

  // Runs method name of a new instance to its end; answers the result text
  // with its tag ("int 3", "float 1.5", or the text for other tags).
  std::string RunToEnd(TTestClass& cls, const char* name, std::vector<TValue> args = {}) {
    TValue self{};
    SetObject(self, NewInstance(&cls));
    TProcess* p =
        CreateProcess(ObjectOf(self), name, args.data(), static_cast<int32_t>(args.size()));
    lumov::Run(p, 0);
    std::string text = "not finished";
    if (p->status == 2) {
      text = "error";
    } else if (p->resultCell) {
      const TValue& r = *p->resultCell;
      text = (r.tag == tvInt ? "int " : r.tag == tvFloat ? "float " : "") + ValueToText(r);
    }
    Destroy(p);
    SetNull(self);
    return text;
  }

  TStringClassScope strings_;
};

TCodeBuilder Expr(std::initializer_list<TValue> pushes, TOpcode op) {
  TCodeBuilder b;
  for (const TValue& v : pushes) b.Push(v);
  b.Op(op).Op(Op_Ret);
  return b;
}

TEST_F(Interpreter, ArithmeticAndComparisonResults) {
  TTestClass cls("Calc", {});
  struct {
    TCodeBuilder code;
    const char* result;
  } cases[] = {
      {Expr({IntValue(3), IntValue(2)}, Op_Div), "float 1.5"},
      {Expr({IntValue(4), IntValue(2)}, Op_Div), "int 2"},
      {Expr({IntValue(7), FloatValue(2.5f)}, Op_Mod), "int 1"},
      {Expr({IntValue(-7), IntValue(2)}, Op_Mod), "int -1"},
      {Expr({NullValue(), IntValue(5)}, Op_Sub), "int -5"},
      {Expr({IntValue(1), IntValue(1)}, Op_EQ), "float 1"},
      {Expr({IntValue(1)}, Op_Not), "int 0"},
      {Expr({IntValue(2), IntValue(3)}, Op_GT), "float 0"},
      {Expr({FloatValue(2.5f)}, Op_Neg), "float -2.5"},
      {Expr({IntValue(-2147483647 - 1)}, Op_Neg), "int -2147483648"},
  };
  for (auto& c : cases) {
    cls.methods.clear();
    cls.AddCode("calc", c.code);
    EXPECT_EQ(RunToEnd(cls, "calc"), c.result);
  }
  // x -= 5 with x null stores 5 (no negation), unlike null - 5.
  TCodeBuilder sub;
  sub.Op(Op_LocalValPtr, {0}).PushInt(5).Op(Op_SubSubst).Op(Op_Pop);
  sub.Op(Op_LocalValPtr_Deref, {0, Op_Deref}).Op(Op_Ret);
  cls.methods.clear();
  cls.AddCode("calc", sub, 1);
  EXPECT_EQ(RunToEnd(cls, "calc"), "int 5");
}

TEST_F(Interpreter, AddSubstNeverConcatenatesButAddDoes) {
  TTestClass cls("Text", {"s"});
  TCodeBuilder plusAssign;  // s = "ab"; s += "cd"; return s;
  plusAssign.Op(Op_PushThis_SMemberValPtr, {Op_SMemberValPtr, 0})
      .PushString("ab")
      .Op(Op_Subst)
      .Op(Op_Pop);
  plusAssign.Op(Op_PushThis_SMemberValPtr, {Op_SMemberValPtr, 0})
      .PushString("cd")
      .Op(Op_AddSubst)
      .Op(Op_Pop);
  plusAssign.Op(Op_PushThis_SMemberValPtr_Deref, {Op_SMemberValPtr, 0, Op_Deref}).Op(Op_Ret);
  cls.AddCode("plusAssign", plusAssign);
  TCodeBuilder add;  // s = "ab" + "cd"
  add.Op(Op_PushThis_SMemberValPtr, {Op_SMemberValPtr, 0}).PushString("ab").PushString("cd");
  add.Op(Op_Add).Op(Op_Subst).Op(Op_Ret);
  cls.AddCode("add", add);
  EXPECT_EQ(RunToEnd(cls, "plusAssign"), "ab");
  EXPECT_EQ(RunToEnd(cls, "add"), "abcd");
}

TEST_F(Interpreter, FieldsBySlotAndByNameWithTheCacheWord) {
  TTestClass cls("Point", {"x", "y"});
  int32_t y = InternSymbol("y");
  TCodeBuilder b;  // this.y = 7 by name; return this.y by slot
  b.Op(Op_PushThis).Op(Op_DMemberValPtr, {uint32_t(y), 0}).PushInt(7).Op(Op_Subst).Op(Op_Pop);
  b.Op(Op_PushThis_SMemberValPtr_Deref, {Op_SMemberValPtr, 1, Op_Deref}).Op(Op_Ret);
  auto* f = cls.AddCode("m", b);
  EXPECT_EQ(RunToEnd(cls, "m"), "int 7");
  EXPECT_EQ(f->code->Code()[3], 1u);  // the cache word now holds the slot found

  // A stale cache word is only a hint: it is checked and replaced.
  f->code->Code()[3] = 0;
  EXPECT_EQ(RunToEnd(cls, "m"), "int 7");
  EXPECT_EQ(f->code->Code()[3], 1u);
}

TEST_F(Interpreter, MissingFieldsAndNonObjectsReportOnceAndGiveErrorZero) {
  TTestClass cls("Thing", {});
  int32_t x = InternSymbol("x");
  TCodeBuilder b;  // return null.x;
  b.Push(NullValue()).Op(Op_DMemberValPtr_Deref, {uint32_t(x), 0, Op_Deref}).Op(Op_Ret);
  cls.AddCode("m", b);
  EXPECT_EQ(RunToEnd(cls, "m"), "Error #0");
  EXPECT_EQ(RunToEnd(cls, "m"), "Error #0");
  std::string text = "null" + CatalogueText(" is not Object.") + CatalogueText(" Field") + "x" +
                     CatalogueText(" cannot be read.");
  EXPECT_EQ(boxes, std::vector<std::string>{text});  // shown once

  TCodeBuilder missing;  // this.x where the class has no field x
  missing.Op(Op_PushThis).Op(Op_DMemberValPtr_Deref, {uint32_t(x), 5, Op_Deref}).Op(Op_Ret);
  cls.methods.clear();
  cls.AddCode("m", missing);
  EXPECT_EQ(RunToEnd(cls, "m"), "Error #0");
  EXPECT_EQ(boxes.back(), "Variablex is not defined.");
}

TEST_F(Interpreter, ArgumentsLocalsAndMissingArguments) {
  TTestClass cls("Args", {});
  TCodeBuilder b;  // a1 = 9 (not passed: goes to the scratch cell); return a0 + a1
  b.Op(Op_ArgValPtr, {1}).PushInt(9).Op(Op_Subst).Op(Op_Pop);
  b.Op(Op_ArgValPtr_Deref, {0, Op_Deref})
      .Op(Op_ArgValPtr_Deref, {1, Op_Deref})
      .Op(Op_Add)
      .Op(Op_Ret);
  cls.AddCode("m", b);
  EXPECT_EQ(RunToEnd(cls, "m", {IntValue(4)}), "int 4");                // 4 + null
  EXPECT_EQ(RunToEnd(cls, "m", {IntValue(4), IntValue(5)}), "int 13");  // a1 = 9, then 4 + 9
}

void NativeSum(TValue* receiver, int32_t count, int32_t) {
  int32_t sum = 0;
  for (int32_t i = 1; i <= count; ++i) sum += ValueToInt(*NativeArg(receiver, i));
  SetInt(*receiver, sum);
}

TEST_F(Interpreter, CallsByNameSlotSuperAndNative) {
  TTestClass base("Base", {});
  TCodeBuilder one;
  one.PushInt(1).Op(Op_Ret);
  base.AddCode("m", one);                        // slot 0
  auto* sum = base.AddNative("sum", NativeSum);  // slot 1
  TTestClass derived("Derived", {});
  derived.InheritFrom(base);
  TCodeBuilder two;
  two.PushInt(2).Op(Op_Ret);
  derived.AddCode("m", two, 0, 0);  // override keeps slot 0

  TCodeBuilder scall;  // m() by slot on a Derived: the override
  scall.Op(Op_PushThis).Op(Op_SCall, {0, 0}).Op(Op_Ret);
  derived.AddCode("bySlot", scall);
  TCodeBuilder dcall;  // this.m() by name
  dcall.Op(Op_PushThis).Op(Op_DCall, {0, uint32_t(InternSymbol("m")), 0}).Op(Op_Ret);
  derived.AddCode("byName", dcall);
  TCodeBuilder super;  // super.m()
  super.Op(Op_PushThis).Op(Op_SuperCall, {0, base.methods[0]->Handle()}).Op(Op_Ret);
  derived.AddCode("bySuper", super);
  TCodeBuilder native;  // sum(2, 3, 4) + 0
  native.Op(Op_PushThis).PushInt(2).PushInt(3).PushInt(4).Op(Op_NativeCall, {3, sum->Handle()});
  native.Op(Op_Ret);
  derived.AddCode("byNative", native);
  TCodeBuilder callNative;  // this.sum() by name: natives cannot be called so
  callNative.Op(Op_PushThis).Op(Op_DCall, {0, uint32_t(InternSymbol("sum")), 0}).Op(Op_Ret);
  derived.AddCode("dcallNative", callNative);

  EXPECT_EQ(RunToEnd(derived, "bySlot"), "int 2");
  EXPECT_EQ(RunToEnd(derived, "byName"), "int 2");
  EXPECT_EQ(RunToEnd(derived, "bySuper"), "int 1");
  EXPECT_EQ(RunToEnd(derived, "byNative"), "int 9");
  EXPECT_EQ(RunToEnd(derived, "dcallNative"), "error");
  EXPECT_EQ(boxes.back(),
            CatalogueText(KernelText("Native関数")) + "sum" + CatalogueText(" cannot be invoked."));
}

TEST_F(Interpreter, MissingMethodsGoToTheErrorHook) {
  TTestClass cls("Hooked", {});
  TCodeBuilder hook;  // _errorHook(a) answers its argument + 100
  hook.Op(Op_ArgValPtr_Deref, {0, Op_Deref}).PushInt(100).Op(Op_Add).Op(Op_Ret);
  cls.AddCode("_errorHook", hook);
  TCodeBuilder call;  // this.nothing(5)
  call.Op(Op_PushThis)
      .PushInt(5)
      .Op(Op_DCall, {1, uint32_t(InternSymbol("nothing")), 0})
      .Op(Op_Ret);
  cls.AddCode("m", call);
  EXPECT_EQ(RunToEnd(cls, "m"), "int 105");
  EXPECT_EQ(boxes, std::vector<std::string>{"Methodnothing is not defined."});

  TTestClass bare("Bare", {});
  bare.AddCode("m", call);
  boxes.clear();
  RunState().lastReported.clear();
  // No hook: the report becomes an error, which is not shown a second time.
  EXPECT_EQ(RunToEnd(bare, "m"), "error");
  EXPECT_EQ(boxes, std::vector<std::string>{"Methodnothing is not defined."});
  // Any other error is shown as before.
  TTestClass other("Other", {});
  TCodeBuilder raise;  // 1 / 0
  raise.PushInt(1).PushInt(0).Op(Op_Div).Op(Op_Ret);
  other.AddCode("m", raise);
  EXPECT_EQ(RunToEnd(other, "m"), "error");
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(Interpreter, ForInWalksAnArrayBodyAndRejectsOtherValues) {
  TTestClass array("Array", {"_x"});
  SetArrayClass(&array);
  TTestClass cls("Loop", {});
  TCodeBuilder b;  // for (v in a0) sum += v; return sum;  (locals: 0 = sum, 1 = v)
  b.Op(Op_LocalValPtr, {1}).Op(Op_ArgValPtr_Deref, {0, Op_Deref}).Op(Op_InitForIn);
  uint32_t next = b.Position();
  uint32_t exit = b.ForwardJump(Op_DoForIn);
  b.Op(Op_LocalValPtr, {0}).Op(Op_LocalValPtr_Deref, {1, Op_Deref}).Op(Op_AddSubst).Op(Op_Pop);
  b.JumpTo(Op_Jump, next);
  b.PatchHere(exit);
  b.Op(Op_ClearForIn).Op(Op_LocalValPtr_Deref, {0, Op_Deref}).Op(Op_Ret);
  cls.AddCode("m", b, 2);

  TValue arr{};
  SetObject(arr, NewInstance(&array));
  auto* list = new TList();
  for (int i : {1, 2, 3, 4}) list->Add(IntValue(i));
  ObjectOf(arr)->Field(0) = NativeValue(list->Handle());
  EXPECT_EQ(RunToEnd(cls, "m", {arr}), "int 10");
  EXPECT_EQ(ObjectOf(arr)->refcount, 1);  // the loop's counts are all given back

  EXPECT_EQ(RunToEnd(cls, "m", {IntValue(3)}), "error");
  EXPECT_EQ(boxes.back(), R"("Cannot apply ""for in .."" to non-Array Value.")");
  EXPECT_EQ(boxes.back().size(), 48u);
  delete list;
  SetNull(arr);
  SetArrayClass(nullptr);
}

TEST_F(Interpreter, BudgetSlicesExecuteExactlyNInstructionsAndResume) {
  TTestClass cls("Spin", {});
  TCodeBuilder b;  // loop: l0 += 1; jump loop
  uint32_t top = b.Position();
  b.Op(Op_LocalValPtr, {0}).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  b.JumpTo(Op_Jump, top);
  cls.AddCode("spin", b, 1);
  TValue self{};
  SetObject(self, NewInstance(&cls));
  TProcess* p = CreateProcess(ObjectOf(self), "spin");
  SetInt(p->FramePointer()[0], 0);
  lumov::Run(p, 10);  // two full rounds of five instructions
  EXPECT_EQ(p->stepsOfPass, 10);
  EXPECT_TRUE(RunState().preempted);
  EXPECT_EQ(RunState().preemptedClassName, "Spin");
  EXPECT_EQ(p->FramePointer()[0].AsInt(), 2);
  lumov::Run(p, 7);  // a third round, then two instructions of the fourth
  EXPECT_EQ(p->FramePointer()[0].AsInt(), 3);
  lumov::Run(p, 3);  // the rest of the fourth round, beginning with its add
  EXPECT_EQ(p->FramePointer()[0].AsInt(), 4);
  lumov::Run(p, 1);
  EXPECT_EQ(p->stepsOfPass, 1);
  EXPECT_EQ(p->FramePointer()[0].AsInt(), 4);
  EXPECT_FALSE(p->halted);
  Destroy(p);
  SetNull(self);
}

TEST_F(Interpreter, RunToEndRunsSliceAfterSliceAndLeavesNoPreemptionBehind) {
  TTestClass cls("Count", {});
  TCodeBuilder b;  // do { l0 += 1; } while (!(l0 >= 40)); return l0;
  uint32_t top = b.Position();
  b.Op(Op_LocalValPtr, {0}).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  b.Op(Op_LocalValPtr_Deref, {0, Op_Deref}).PushInt(40).Op(Op_GTE);
  b.JumpTo(Op_JumpZero, top);
  b.Op(Op_LocalValPtr_Deref, {0, Op_Deref}).Op(Op_Ret);
  cls.AddCode("count", b, 1);
  TValue self{};
  SetObject(self, NewInstance(&cls));
  TProcess* p = CreateProcess(ObjectOf(self), "count");
  SetInt(p->FramePointer()[0], 0);
  lumov::RunToEnd(p, 10);  // many slices of ten instructions
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(p->status, 0);
  ASSERT_NE(p->resultCell, nullptr);
  EXPECT_EQ(ValueToText(*p->resultCell), "40");
  EXPECT_FALSE(RunState().preempted);
  Destroy(p);
  SetNull(self);
}

TEST_F(Interpreter, SuspendInANestedRunReturnsToItsCaller) {
  TTestClass child("Child", {"n"});
  const TNativeGroup& natives = ProcessNatives();
  auto find = [&](const char* name) {
    for (const auto& e : natives) {
      if (std::strcmp(e.name, name) == 0) return e.routine;
    }
    return TNativeRoutine{};
  };
  auto* suspend = child.AddNative("suspend", process_natives::Suspend);
  TCodeBuilder loop;  // while (true) { n += 1; suspend(); }
  uint32_t top = loop.Position();
  loop.Op(Op_PushThis_SMemberValPtr, {Op_SMemberValPtr, 0}).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  loop.Op(Op_PushThis).Op(Op_NativeCall, {0, suspend->Handle()}).Op(Op_Pop);
  loop.JumpTo(Op_Jump, top);
  child.AddCode("live", loop);

  TTestClass parent("Parent", {});
  auto* exec = parent.AddNative("native_exec", find("native_exec"));
  TCodeBuilder twice;  // native_exec(a0); native_exec(a0); return 1;
  for (int i = 0; i < 2; ++i) {
    twice.Op(Op_PushThis)
        .Op(Op_ArgValPtr_Deref, {0, Op_Deref})
        .Op(Op_NativeCall, {1, exec->Handle()})
        .Op(Op_Pop);
  }
  twice.PushInt(1).Op(Op_Ret);
  parent.AddCode("drive", twice);

  TValue kid{};
  SetObject(kid, NewInstance(&child));
  SetInt(ObjectOf(kid)->Field(0), 0);
  TProcess* childProcess = CreateProcess(ObjectOf(kid), "live");
  EXPECT_EQ(RunToEnd(parent, "drive", {NativeValue(childProcess->Handle())}), "int 1");
  EXPECT_EQ(ObjectOf(kid)->Field(0).AsInt(), 2);  // one step per native_exec
  EXPECT_FALSE(childProcess->halted);

  // Running a process that is running already is refused, not corrupted.
  TCodeBuilder self;
  self.Op(Op_PushThis).Op(Op_Push, {tvNative, 0}).Op(Op_Ret);
  Destroy(childProcess);
  SetNull(kid);
}

TEST_F(Interpreter, ErrorsEndTheProcessWithStatusTwoAndAReleasedStack) {
  TTestClass cls("Failing", {});
  TTestClass item("Item", {});
  TValue held{};
  SetObject(held, NewInstance(&item));
  TCodeBuilder b;  // keep a0 on the stack, then divide by zero
  b.Op(Op_ArgValPtr_Deref, {0, Op_Deref}).PushInt(1).PushInt(0).Op(Op_Div).Op(Op_Ret);
  cls.AddCode("m", b, 2);
  TValue self{};
  SetObject(self, NewInstance(&cls));
  TProcess* p = CreateProcess(ObjectOf(self), "m", &held, 1);
  EXPECT_EQ(ObjectOf(held)->refcount, 2);
  lumov::Run(p, 0);
  EXPECT_EQ(p->status, 2);
  EXPECT_TRUE(p->halted);
  EXPECT_TRUE(p->released);
  EXPECT_EQ(ObjectOf(held)->refcount, 1);  // the argument and the operand copy released
  EXPECT_EQ(ObjectOf(self)->refcount, 1);  // the receiver released
  EXPECT_EQ(boxes, std::vector<std::string>{fault_text::DivideByZero()});
  lumov::Run(p, 0);  // a halted process never runs again
  Destroy(p);
  SetNull(self);
  SetNull(held);
}

// A process whose stack block lies directly above a guard block filled with a
// pattern: sizes no other test uses come straight from the heap's bump pointer,
// so the two blocks are adjacent.
struct TGuardedProcess {
  static constexpr size_t kGuard = 1000;
  THeapAddr guard;
  TProcess* p;
  int32_t savedSize = RunState().stackSizeSetting;

  TGuardedProcess(TfObject* self, int32_t stackSize) {
    guard = HeapAlloc(kGuard);
    std::memset(HeapPtr<uint8_t>(guard), 0xA5, kGuard);
    RunState().stackSizeSetting = stackSize;
    p = CreateProcess(self, "m");
    RunState().stackSizeSetting = savedSize;
  }
  bool Adjacent() const { return p->stackBlock == guard + kGuard; }
  bool GuardIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (HeapPtr<uint8_t>(guard)[i] != 0xA5) return false;
    }
    return true;
  }
  // The guard is not given back: a later guard must not reuse it.
  ~TGuardedProcess() { Destroy(p); }
};

TEST_F(Interpreter, DeepRecursionStopsWithStackOverflowInsideTheBlock) {
  TTestClass cls("Deep", {});
  TCodeBuilder b;  // m() { return m(); }
  b.Op(Op_PushThis).Op(Op_SCall, {0, 0}).Op(Op_Ret);
  cls.AddCode("m", b, 3);
  TValue self{};
  SetObject(self, NewInstance(&cls));
  {
    TGuardedProcess g(ObjectOf(self), 1096);
    ASSERT_TRUE(g.Adjacent());
    lumov::Run(g.p, 0);
    EXPECT_EQ(g.p->status, 2);
    EXPECT_EQ(boxes, std::vector<std::string>{CatalogueText("Stack Overflow.")});
    EXPECT_TRUE(g.GuardIntact());
  }

  // Operand pushes are guarded too: 200 pushes in one frame of a 1104-byte stack.
  TCodeBuilder pushes;
  for (int i = 0; i < 200; ++i) pushes.PushInt(i);
  pushes.Op(Op_Ret);
  cls.methods.clear();
  cls.AddCode("m", pushes);
  boxes.clear();
  {
    TGuardedProcess g(ObjectOf(self), 1104);
    ASSERT_TRUE(g.Adjacent());
    lumov::Run(g.p, 0);
    EXPECT_EQ(g.p->status, 2);
    EXPECT_EQ(boxes, std::vector<std::string>{CatalogueText("Stack Overflow.")});
    EXPECT_TRUE(g.GuardIntact());
  }
  SetNull(self);
}

TEST_F(Interpreter, MethodsFallingOffTheirEndReturnTheReceiver) {
  TTestClass cls("Plain", {});
  TCodeBuilder empty;  // the generator's empty method: PushThis; Ret; Halt
  empty.Op(Op_PushThis).Op(Op_Ret);
  cls.AddCode("m", empty);
  TValue self{};
  SetObject(self, NewInstance(&cls));
  TProcess* p = CreateProcess(ObjectOf(self), "m");
  lumov::Run(p, 0);
  ASSERT_NE(p->resultCell, nullptr);
  EXPECT_EQ(p->resultCell->payload, self.payload);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(ObjectOf(self)->refcount, 2);  // held by the result cell until destroyed
  Destroy(p);
  EXPECT_EQ(ObjectOf(self)->refcount, 1);
  SetNull(self);

  EXPECT_THROW(CreateProcess(NewInstance(&cls), "absent"), ERuntimeError);
}

}  // namespace
}  // namespace lumov::testing
