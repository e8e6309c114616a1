// Every pair of operator levels in one expression, each way round where the
// grammar allows it, with the value it must have: a level that moved would
// bind the other way and give another value (noted as "not ..." where it
// helps). From the loosest to the tightest: assignment (= += -=), ||, &&,
// the comparisons, is, + and -, * / and %, the prefix - and !. The postfix
// ++ and -- take a variable only and are left out. A case that could not
// tell the two readings apart is chosen so that it can.
#include <gtest/gtest.h>

#include <string>

#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

struct TLevelCase {
  const char* name;
  const char* statements;  // run before $r = expression (may be empty)
  const char* expression;
  const char* value;
};

void PrintTo(const TLevelCase& c, std::ostream* out) {
  *out << c.name << ": " << c.expression;
}

const TLevelCase kCases[] = {
    // || with each tighter level
    {"OrAnd", "", "1 || 0 && 0", "1"},      // not (1 || 0) && 0 = 0
    {"AndOr", "", "0 && 1 || 2", "2"},      // not 0 && (1 || 2) = 0
    {"OrCompare", "", "1 || 2 == 3", "1"},  // not (1 || 2) == 3 = 0
    {"CompareOr", "", "2 == 3 || 5", "5"},  // not 2 == (3 || 5) = 0
    {"OrIs", "", "1 || 3 is Kind", "1"},    // not (1 || 3) is Kind = 0
    {"OrAdd", "", "2 || 1 + 1", "2"},       // not (2 || 1) + 1 = 3
    {"SubOr", "", "1 - 1 || 5", "5"},       // not 1 - (1 || 5) = 0
    {"OrMul", "", "1 || 2 * 3", "1"},       // not (1 || 2) * 3 = 3
    {"MulOr", "", "3 * 0 || 4", "4"},       // not 3 * (0 || 4) = 12
    {"NotOr", "", "!2 || 3", "3"},          // not !(2 || 3) = 0
    {"OrNegate", "", "0 || -2", "-2"},
    // && with each tighter level
    {"AndCompare", "", "0 && 1 == 0", "0"},      // not (0 && 1) == 0 = 1
    {"CompareAnd", "", "2 < 3 && 5", "5"},       // not 2 < (3 && 5) = 1
    {"AndIs", "", "null && 1 is Kind", "null"},  // not (null && 1) is Kind = 0
    {"AndAdd", "", "0 && 1 + 1", "0"},           // not (0 && 1) + 1 = 1
    {"SubAnd", "", "3 - 3 && 1", "0"},           // not 3 - (3 && 1) = 2
    {"MulAnd", "", "2 * 1 && 9", "9"},           // not 2 * (1 && 9) = 18
    {"NotAnd", "", "!0 && 5", "5"},              // not !(0 && 5) = 1
    {"NegateAnd", "", "-2 && 3", "3"},           // not -(2 && 3) = -3
    // the comparisons with each tighter level
    {"CompareIs", "", "0 == 1 is Kind", "1"},  // not (0 == 1) is Kind = 0
    {"AddCompare", "", "3 + 1 == 4", "1"},     // not 3 + (1 == 4) = 3
    {"CompareSub", "", "1 == 3 - 2", "1"},     // not (1 == 3) - 2 = -2
    {"MulCompare", "", "2 * 3 == 6", "1"},     // not 2 * (3 == 6) = 0
    {"CompareMul", "", "6 == 2 * 3", "1"},     // not (6 == 2) * 3 = 0
    {"NegateCompare", "", "-1 < 0", "1"},      // not -(1 < 0) = 0
    {"NotCompare", "", "!0 == 5", "0"},        // not !(0 == 5) = 1
    // is with each tighter level (its right side is a class name)
    {"AddIs", "", "1 + 2 is Kind", "0"},     // not 1 + (2 is Kind) = 1
    {"MulIs", "", "1 * this is Kind", "0"},  // not 1 * (this is Kind) = 1
    {"NotIs", "", "!0 is Kind", "0"},        // not !(0 is Kind) = 1
    {"ThisIs", "", "this is Kind", "1"},
    // + and - with * / %
    {"AddMod", "", "1 + 5 % 3", "3"},   // not (1 + 5) % 3 = 0
    {"SubMod", "", "10 - 7 % 4", "7"},  // not (10 - 7) % 4 = 3
    {"ModAdd", "", "7 % 4 + 1", "4"},   // not 7 % (4 + 1) = 2
    {"MulAdd", "", "2 * 3 + 4", "10"},  // not 2 * (3 + 4) = 14
    {"AddMul", "", "2 + 3 * 4", "14"},  // not (2 + 3) * 4 = 20
    {"SubDiv", "", "10 - 6 / 2", "7"},  // not (10 - 6) / 2 = 2
    {"DivSub", "", "10 / 2 - 3", "2"},  // not 10 / (2 - 3) = -10
    // + and - with the prefix operators
    {"NegateAdd", "", "-2 + 3", "1"},  // not -(2 + 3) = -5
    {"NotAdd", "", "!0 + 1", "2"},     // not !(0 + 1) = 0
    {"SubNegate", "", "3 - -1", "4"},
    // * / % with the prefix operators
    {"NotMul", "", "!0 * 5", "5"},      // not !(0 * 5) = 1
    {"NotMulZero", "", "!2 * 0", "0"},  // not !(2 * 0) = 1
    // each level with itself: left to right
    {"SubSub", "", "10 - 3 - 2", "5"},         // not 10 - (3 - 2) = 9
    {"DivDiv", "", "100 / 10 / 5", "2"},       // not 100 / (10 / 5) = 50
    {"MulMod", "", "2 * 3 % 4", "2"},          // not 2 * (3 % 4) = 6
    {"ModMul", "", "7 % 4 * 3", "9"},          // not 7 % (4 * 3) = 7
    {"LessEqual", "", "1 < 2 == 1", "1"},      // not 1 < (2 == 1) = 0
    {"GreaterGreater", "", "3 > 2 > 1", "0"},  // not 3 > (2 > 1) = 1
    {"OrOr", "", "0 || 0 || 7", "7"},
    {"AndAnd", "", "1 && 2 && 3", "3"},
    // parentheses over every level
    {"ParenthesesAdd", "", "(1 + 5) % 4", "2"},
    {"ParenthesesOr", "", "(1 || 0) && 0", "0"},
    // assignment, the loosest, with each tighter level
    {"AddAssignMul", "x = 5; x += 3 * 2;", "x", "11"},
    {"SubAssignAdd", "x = 10; x -= 1 + 2;", "x", "7"},
    {"AssignOr", "x = 0 || 3;", "x", "3"},
    {"AssignAnd", "x = 2 && 4;", "x", "4"},
    {"AssignCompare", "x = 2 < 3;", "x", "1"},
    {"AssignIs", "x = this is Kind;", "x", "1"},
    {"AssignNot", "x = !0 + 1;", "x", "2"},
    {"AddAssignOr", "x = 5; x += 1 || 0;", "x", "6"},
};

class OperatorLevels : public CompilerTest, public ::testing::WithParamInterface<TLevelCase> {};

TEST_P(OperatorLevels, GiveTheValueOfTheirBinding) {
  const TLevelCase& c = GetParam();
  ASSERT_TRUE(Compile("Kind", "")->compiled);
  TRTTI* cls = Compile(
      c.name, std::string("extends Kind;\n") + c.statements + "\n$r = " + c.expression + ";");
  ASSERT_TRUE(cls->compiled) << (boxes().empty() ? "" : boxes().back());
  ASSERT_EQ(RunMain(cls), 0);
  EXPECT_EQ(Global("$r"), c.value) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(Pairs, OperatorLevels, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TLevelCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lumov::testing
