// The matcher's rules on small grammars of its own: what each node
// contributes, undoing failed passes, and the limits that keep pathological
// sources from exhausting the stack or the clock.
#include <gtest/gtest.h>

#include "frontend/g_nodes.h"
#include "unit/frontend/frontend_test_support.h"

namespace lumov::testing {
namespace {

using Lines = std::vector<std::string>;

// A component over the kernel's lexical grammar and the given syntax.
std::string ParseWith(const Lines& syntax, const std::string& source) {
  TYup yup;
  yup.SetOnCreateList(CreateStandardResultList);
  yup.SetGramNode(syntax);
  auto tokens = yup.Tokenize(source);
  auto tree = yup.Parse(*tokens);
  if (!tree) return "syntax error at " + std::to_string(tokens->LastAcceptedOffset());
  return ResultTreeText(*tree);
}

TEST(Matcher, RepetitionHoldsEveryCompletePassAndUndoesTheFailingOne) {
  // Top = {} ( SYMBOL ; ) ;   -- the last pass sees "x" without ";" and is undone,
  // then the final terminal takes nothing and the whole parse fails at the end.
  const Lines syntax{"Grammar", " Top", "  {}", "   'SYMBOL", "   ';", "@"};
  EXPECT_EQ(ParseWith(syntax, "a; b;"), "G_Err[G_Err['a', ';', 'b', ';']]");
  EXPECT_EQ(ParseWith(syntax, "a; b; c"), "syntax error at 6");
  EXPECT_EQ(ParseWith(syntax, ""), "G_Err[G_Err[]]");
}

TEST(Matcher, OneOrMoreNeedsAPassAndChoicesMakeNoListOfTheirOwn) {
  const Lines syntax{"Grammar", " Top", "  [}Item", "   |", "    'NUM",
                     "    Par", " Par", "  '(",     "  ')", "@"};
  EXPECT_EQ(ParseWith(syntax, "1 () 2"), "G_Err[G_Err['1', G_Par['(', ')'], '2']]");
  EXPECT_EQ(ParseWith(syntax, ""), "syntax error at 0");
}

TEST(Matcher, ReferencesTakeTheClassOfTheRuleTheyName) {
  const Lines syntax{"Grammar", " Program", "  Const", "  Const", " Const", "  'NUM", "@"};
  EXPECT_EQ(ParseWith(syntax, "1 2"), "G_Program[G_Const['1'], G_Const['2']]");
}

TEST(Matcher, ChoiceStartRuleOfATerminalHoldsTheToken) {
  const Lines syntax{"Grammar", " |Top", "  'NUM", "  'SYMBOL", "@"};
  EXPECT_EQ(ParseWith(syntax, "x"), "G_Err['x']");
}

std::string Nested(int levels, const std::string& open, const std::string& close) {
  std::string s = "x = ";
  for (int i = 0; i < levels; ++i) s += open;
  s += "1";
  for (int i = 0; i < levels; ++i) s += close;
  return s + ";";
}

TEST(Matcher, DeepNestingFailsCleanlyAtTheDepthLimit) {
  TYup& grammar = KernelGrammar();
  grammar.Prepare();  // its prototypes are result lists too
  const int64_t lists = LiveResultListCount();
  for (int levels : {200, 20000}) {
    const std::string source = Nested(levels, "(", ")");
    auto tokens = grammar.Tokenize(source);
    TParseStats stats;
    auto tree = grammar.Parse(*tokens, {}, &stats);
    EXPECT_EQ(tree != nullptr, levels == 200) << levels;
    EXPECT_EQ(stats.limitReached, levels != 200) << levels;
    EXPECT_LE(stats.deepest, TParseLimits{}.maxDepth);
  }
  EXPECT_EQ(LiveResultListCount(), lists);
}

TEST(Matcher, ExhaustedStepBudgetFailsTheParse) {
  TYup& grammar = KernelGrammar();
  // Each nested call doubles the work of the arguments inside it.
  auto tokens = grammar.Tokenize(Nested(10, "f(", ")"));
  TParseStats stats;
  ASSERT_NE(grammar.Parse(*tokens, {}, &stats), nullptr);
  EXPECT_FALSE(stats.limitReached);
  TParseLimits tight;
  tight.stepBudget = stats.steps - 1;
  EXPECT_EQ(grammar.Parse(*tokens, tight, &stats), nullptr);
  EXPECT_TRUE(stats.limitReached);
  // A source nested far beyond any real one stops at the default budget.
  auto pathological = grammar.Tokenize(Nested(40, "f(", ")"));
  EXPECT_EQ(grammar.Parse(*pathological, {}, &stats), nullptr);
  EXPECT_TRUE(stats.limitReached);
}

TEST(Matcher, RepeatedGroupsThatConsumeNothingStayBounded) {
  // {} of {} of an empty group: each outer pass would hold 123456 empty lists.
  const Lines syntax{"Grammar", " Top", "  {}", "   {}", "    []", "@"};
  EXPECT_EQ(ParseWith(syntax, ""), "syntax error at 0");
  // The same shape in a lexical grammar matches nothing, at once.
  auto lexical = TLexGrammar::Prepare({"Lexical", " E", "  {}", "   {}", "    []", " 'a", "@"});
  auto tokens = lexical->Tokenize("aa");
  EXPECT_EQ(tokens->Count(), 2u);
}

}  // namespace
}  // namespace lumov::testing
