// The matcher's rules on small grammars of its own: what each node
// contributes, undoing failed passes, and the limits that keep pathological
// sources from exhausting the stack or the clock.
#include <gtest/gtest.h>

#include <utility>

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
    if (levels != 200) {
      // Stopped inside the parentheses, far from either end.
      EXPECT_EQ(stats.limit, TParseLimit::kDepth);
      EXPECT_GT(stats.limitIndex, 100u);
      EXPECT_LT(stats.limitIndex, 1000u);
    }
  }
  EXPECT_EQ(LiveResultListCount(), lists);
}

TEST(Matcher, ExhaustedStepBudgetFailsTheParse) {
  TYup& grammar = KernelGrammar();
  auto tokens = grammar.Tokenize(Nested(10, "f(", ")"));
  TParseStats stats;
  ASSERT_NE(grammar.Parse(*tokens, {}, &stats), nullptr);
  EXPECT_FALSE(stats.limitReached);
  TParseLimits tight;
  tight.stepBudget = stats.steps - 1;
  EXPECT_EQ(grammar.Parse(*tokens, tight, &stats), nullptr);
  EXPECT_TRUE(stats.limitReached);
  EXPECT_EQ(stats.limit, TParseLimit::kSteps);
  // A grammar whose alternatives both fail late on the same nested part
  // doubles its work per level: the default budget stops it.
  TYup yup;
  yup.SetOnCreateList(CreateStandardResultList);
  yup.SetGramNode({"Grammar", " |X", "  A", "   '(", "   X", "   'NUM", "  B", "   '(", "   X",
                   "   'SYMBOL", "  'NUM", "@"});
  auto pathological = yup.Tokenize(std::string(40, '(') + "1");
  EXPECT_EQ(yup.Parse(*pathological, {}, &stats), nullptr);
  EXPECT_EQ(stats.limit, TParseLimit::kSteps);
}

// Steps are a count, not a time: a parse linear in the nesting takes the same
// number of further steps for each further level, whether it succeeds or
// fails.
TEST(Matcher, NestingCostsTheSameStepsPerLevel) {
  struct TCase {
    const char* what;
    std::string (*source)(int levels);
    bool parses;
  };
  const TCase cases[] = {
      {"calls", [](int n) { return Nested(n, "f(", ")"); }, true},
      {"calls with arguments", [](int n) { return Nested(n, "a.f(1, ", ", b)"); }, true},
      {"parentheses", [](int n) { return Nested(n, "(", ")"); }, true},
      {"assignments in parentheses", [](int n) { return Nested(n, "(y = ", ")"); }, true},
      {"unclosed calls", [](int n) { return Nested(n, "f(", ""); }, false},
      {"calls missing an argument", [](int n) { return Nested(n, "f(", ", )"); }, false},
      {"unclosed parentheses", [](int n) { return Nested(n, "(", ""); }, false},
      {"unclosed blocks",
       [](int n) {
         std::string s;
         for (int i = 0; i < n; ++i) s += "while (f(a.b)) { x = (y = g(1)); ";
         return s;
       },
       false},
      {"blocks",
       [](int n) {
         std::string s;
         for (int i = 0; i < n; ++i) s += "if (a) { for (e in f(x)) ";
         s += "x = 1;";
         for (int i = 0; i < n; ++i) s += " }";
         return s;
       },
       true},
  };
  TYup& grammar = KernelGrammar();
  for (const TCase& c : cases) {
    uint64_t steps[3] = {};
    for (int i = 0; i < 3; ++i) {
      const std::string source = c.source(16 + 8 * i);
      auto tokens = grammar.Tokenize(source);
      TParseStats stats;
      EXPECT_EQ(grammar.Parse(*tokens, {}, &stats) != nullptr, c.parses) << c.what;
      EXPECT_FALSE(stats.limitReached) << c.what;
      steps[i] = stats.steps;
    }
    EXPECT_EQ(steps[2] - steps[1], steps[1] - steps[0]) << c.what;
  }
}

TEST(Matcher, ResultsReusedAfterBacktrackingAreTheOnesAFreshMatchBuilds) {
  // The call is matched as an assignment target first, then reused as the
  // value; the second statement reuses its target after "in" fails For.
  EXPECT_EQ(ParseText("f(g(1));"),
            "G_Program[G_Extends[], G_Err[G_ExprS[G_Expr[G_Err[], G_RVal[G_OrEx[G_AndEx[G_IsEx[G_Co"
            "mpEx[G_ASEx[G_MDEx[G_Err[], G_IncEx[G_LVal[G_LValE['f', G_Err['(', G_ArgList[G_Expr[G_"
            "Err[], G_RVal[G_OrEx[G_AndEx[G_IsEx[G_CompEx[G_ASEx[G_MDEx[G_Err[], G_IncEx[G_LVal[G_L"
            "ValE['g', G_Err['(', G_ArgList[G_Expr[G_Err[], G_RVal[G_OrEx[G_AndEx[G_IsEx[G_CompEx[G"
            "_ASEx[G_MDEx[G_Err[], G_Const['1']], G_Err[]], G_Err[]], G_Err[]], G_Err[]], G_Err[]],"
            " G_Err[]]], G_Err[]], ')']], G_Err[]], G_Err[]]], G_Err[]], G_Err[]], G_Err[]], G_Err["
            "]], G_Err[]], G_Err[]]], G_Err[]], ')']], G_Err[]], G_Err[]]], G_Err[]], G_Err[]], G_E"
            "rr[]], G_Err[]], G_Err[]], G_Err[]]], ';']]]");
  // Where a syntax error is reported does not depend on what was reused: the
  // last token accepted, in the order the tests ran.
  for (const auto& [source, offset] : std::initializer_list<std::pair<const char*, int>>{
           {"x = f(g(1) 2);", 9}, {"f(g(h(1)).k) = ;", 13}, {"for (e in f(1) s();", 13}}) {
    EXPECT_EQ(ParseText(source), "syntax error at " + std::to_string(offset)) << source;
  }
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
