// The prepared form (superinstructions) against one-by-one dispatch: the same
// results, the same instruction counts and stopping points for every budget,
// and the fall-back to single steps when operands are not integers.
#include "runtime/vm/prepared_code.h"

#include <gtest/gtest.h>

#include "compiler_fixture.h"

namespace lumov::testing {
namespace {

class PreparedCodeTest : public CompilerTest {
 protected:
  void TearDown() override {
    RunState().usePreparedCode = true;
    CompilerTest::TearDown();
  }

  // Runs the main program to its end with prepared code on or off; answers
  // $r's text.
  std::string RunWith(TRTTI* cls, bool prepared) {
    RunState().usePreparedCode = prepared;
    EXPECT_EQ(RunMain(cls), 0);
    return Global("$r");
  }
};

struct TCase {
  const char* source;
  const char* expected;
};

TEST_F(PreparedCodeTest, ProgramsGiveTheSameResultsBothWays) {
  // Each line drives superinstructions over integers and over the values that
  // make them fall back to single steps (floats, strings, null, missing
  // arguments, fields of objects).
  const TCase cases[] = {
      {"function f(n) { var i, s; s = 0; for (i = 0; i < n; i++) s = s + i; return s; }\r\n"
       "$r = f(100);",
       "4950"},
      {"function f(n) { var i, s; s = 0; for (i = n; i >= 0; i -= 2) s = s - i * 3; return s; }\r\n"
       "$r = f(9);",
       "-75"},
      {"function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\r\n"
       "$r = fib(15);",
       "610"},
      {"function f(a, b) { if (a <= b) return a * b; return a - b; }\r\n"
       "$r = f(2.5, 3) + f(7, 2);",
       "12.5"},
      {"function f(a) { var x; x = a; if (x == \"5\") return \"same\"; return \"other\"; }\r\n"
       "$r = f(5) + f(6);",
       "otherother"},  // an integer on the left compares as a number
      {"function f(a, b) { if (b != a) return 1; return 2; }\r\n"
       "$r = f(3);",
       "1"},
      {"function f() { var i, s; s = \"\"; for (i = 0; i < 4; i++) s = s + i; return s; }\r\n"
       "$r = f();",
       "0123"},
      {"function f() { var i; i = 1.5; i++; i += 2; return i * 2; }\r\n"
       "$r = f();",
       "9"},
      {"x; y;\r\n"
       "function step() { x = x + y; y = y + 1; x++; y -= 3; return x * y; }\r\n"
       "function start() { x = 1; y = 2; }\r\n"
       "start(); step(); $r = step();",
       "-10"},
      {"x;\r\n"
       "function f() { x = 0.5; x++; return x + 1; }\r\n"
       "$r = f();",
       "2.5"},
      {"function g(v) { return v + 1; }\r\n"
       "function f(n) { return this.g(n) * 2 - this.g(0.5); }\r\n"
       "$r = f(4);",
       "8.5"},
  };
  int index = 0;
  for (const TCase& c : cases) {
    TRTTI* cls = Compile("Case" + std::to_string(index++), c.source);
    ASSERT_TRUE(cls->compiled) << c.source << (boxes().empty() ? "" : boxes().back());
    EXPECT_EQ(RunWith(cls, false), c.expected) << c.source;
    EXPECT_EQ(RunWith(cls, true), c.expected) << c.source;
  }
}

TEST_F(PreparedCodeTest, EveryBudgetStopsAtTheSameInstruction) {
  // A budget that ends inside a fused sequence must stop exactly where single
  // steps stop: the same pc and the same count of executed instructions.
  TRTTI* cls = Compile("Slices",
                       "x;\r\n"
                       "function f(n) { var i, s; s = 0;\r\n"
                       "  for (i = 0; i < n; i++) { s = s + i * 2; x = x + 1; x++; }\r\n"
                       "  return s; }\r\n"
                       "x = 0; $r = f(6);");
  ASSERT_TRUE(cls->compiled) << (boxes().empty() ? "" : boxes().back());
  for (int32_t budget = 1; budget <= 120; ++budget) {
    std::vector<std::pair<const uint32_t*, int32_t>> stops[2];
    for (int mode = 0; mode < 2; ++mode) {
      RunState().usePreparedCode = mode == 1;
      TValue self = NullValue();
      SetObject(self, NewInstance(cls));
      TProcess* p = CreateProcess(ObjectOf(self), nullptr);
      while (!p->halted) {
        lumov::Run(p, budget);
        stops[mode].emplace_back(p->pc, p->stepsOfPass);
      }
      Destroy(p);
      SetNull(self);
    }
    ASSERT_EQ(stops[0], stops[1]) << "budget " << budget;
  }
  EXPECT_EQ(Global("$r"), "30");
}

TEST_F(PreparedCodeTest, SequencesAreFusedWithoutHidingTheirInstructions) {
  TRTTI* cls = Compile("Shape", "function f(n) { var i; for (i = 0; i < n; i++) { } return i; }");
  ASSERT_TRUE(cls->compiled);
  TNormalFunction* f = nullptr;
  for (TFunction* m : cls->methods) {
    if (m->GetName() == "f") f = static_cast<TNormalFunction*>(m);
  }
  ASSERT_NE(f, nullptr);
  const uint32_t* code = f->code->Code();
  size_t words = f->code->ByteLength() / 4;
  std::vector<uint32_t> prepared = PrepareCode(code, words);
  // LocalValPtr_Deref 0; ArgValPtr_Deref 0; LT; JumpZero: one superinstruction
  // at the first; each later instruction keeps an entry of its own (jumps and
  // single steps land on them), which may start a shorter sequence; operand
  // words are copied.
  size_t test = 7;  // after LocalValPtr 0; Push 0; Subst; Pop
  ASSERT_EQ(code[test], Op_LocalValPtr_Deref);
  EXPECT_EQ(prepared[test], kCompareJump_L_A_LT);
  EXPECT_EQ(prepared[test + 3], Op_ArgValPtr_Deref);
  EXPECT_EQ(prepared[test + 6], kCompareJumpTop_LT);
  EXPECT_EQ(prepared[test + 7], Op_JumpZero);
  EXPECT_EQ(prepared[test + 8], code[test + 8]);
  // The loop step with its jump back onto the loop test.
  EXPECT_EQ(prepared[test + 9], kStepTest_A_LT);
  EXPECT_EQ(prepared[0], Op_LocalValPtr);
  EXPECT_EQ(prepared[5], kSubstPop);

  // Words that are no opcode dispatch to the invalid-instruction handler; a
  // sequence cut off by the end of the block is not fused.
  const uint32_t odd[] = {0xFF, Op_LocalValPtr_Deref, 0, Op_ArgValPtr_Deref, 0, 0, Op_LT};
  std::vector<uint32_t> p = PrepareCode(odd, std::size(odd));
  EXPECT_EQ(p[0], kPreparedInvalid);
  const uint32_t cut[] = {Op_LocalValPtr_Deref, 0, 0, Op_ArgValPtr_Deref, 0, 0, Op_LT, Op_JumpZero};
  p = PrepareCode(cut, std::size(cut));
  EXPECT_EQ(p[0], Op_LocalValPtr_Deref);
}

}  // namespace
}  // namespace lumov::testing
