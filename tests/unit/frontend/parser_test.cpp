// The syntax of the language as the grammar engine reads it.
#include <gtest/gtest.h>

#include "frontend/g_nodes.h"
#include "unit/frontend/frontend_test_support.h"

namespace lumov::testing {
namespace {

// The tree text of the first statement of a one-statement class.
std::string StatementTree(const std::string& source) {
  // The whole program prints as an extends list followed by a statement list. Cutting the prefix
  // and the two closing brackets leaves the statement. A syntax error, or a source with an extends
  // clause, lacks the prefix and comes back whole, so a failed comparison shows it.
  const std::string tree = ParseText(source);
  const std::string prefix = "G_Program[G_Extends[], G_Err[";
  if (tree.rfind(prefix, 0) != 0) return tree;
  return tree.substr(prefix.size(), tree.size() - prefix.size() - 2);
}

TEST(Parser, AssignmentStatementGivesTheDocumentedTree) {
  // Each operator level adds its own list even when its operator is absent, and an empty G_Err[]
  // marks the optional or repeated part that took nothing. The target and its '=' share one group
  // ahead of the value.
  EXPECT_EQ(StatementTree("x = 1;"),
            "G_ExprS[G_Expr[G_Err[G_LVal[G_LValE['x', G_Err[]], G_Err[]], '='], "
            "G_RVal[G_OrEx[G_AndEx[G_IsEx[G_CompEx[G_ASEx[G_MDEx[G_Err[], G_Const['1']], "
            "G_Err[]], G_Err[]], G_Err[]], G_Err[]], G_Err[]], G_Err[]]], ';']");
}

// One source that must parse or must not; name becomes the last part of the test's name.
struct TSyntaxCase {
  const char* name;
  const char* source;
  bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSyntaxCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const TSyntaxCase& c, std::ostream* out) {
  *out << c.name << ": " << c.source;
}

class SyntaxCases : public ::testing::TestWithParam<TSyntaxCase> {};

TEST_P(SyntaxCases, AcceptOrReject) {
  // ParseText answers with a tree or with a text starting "syntax error"; rfind from position 0
  // tests for just that start. The tree is printed on a mismatch, to show how a wrongly accepted
  // source was read.
  const std::string tree = ParseText(GetParam().source);
  EXPECT_EQ(tree.rfind("syntax error", 0) != 0, GetParam().accepted) << GetParam().source << "\n"
                                                                     << tree;
}

const TSyntaxCase kSyntaxCases[] = {
    {"Empty", "", true},
    {"OnlyComments", "// only a comment\n/* and another */", true},
    {"ExtendsADottedPath", "extends classes.lang.Object; x;", true},
    {"AssignmentInParentheses", "x = (y = 1);", true},
    {"CompoundAssignments", "x += 1; y -= 2;", true},
    {"CallChainsOnBothSides", "a.b(c, d).e = f(1).g(2);", true},
    {"TwoArgumentListsOnOneName", "x = f(1)(2);", false},  // one argument list per name
    {"ConstructorCall", "constructor(1, 2);", true},
    {"UnaryOperators", "x = -(-y); z = x - -1; w = !x;", true},
    {"PostfixSteps", "x++; y--;", true},
    {"IsWithADottedClass", "x = a is b.c;", true},
    {"NewWithADottedClass", "x = new a.B(1);", true},
    {"Constants", "x = null; y = \"s\"; z = 1.5;", true},
    {"IfElse", "if (a) b; else { c; }", true},
    {"WhileBreak", "while (a) { break; }", true},
    {"Returns", "return; return x;", true},
    {"NativeAndFunction", "native f; function f(a, b) { var i, j; var k; i = a; return i; }", true},
    {"ConstructorAndDestructor", "constructor make() { } destructor gone() { }", true},
    // chained assignment
    {"ChainedAssignment", "x = y = 1;", false},
    {"ChainedCompoundAssignment", "x = y += 1;", false},
    // doubled and prefix unary operators
    {"DoubledMinus", "x = - - y;", false},
    {"DoubledNot", "x = !!y;", false},
    {"PrefixIncrement", "++x;", false},
    // the for header needs its three parts
    {"ForWithoutItsParts", "for (;;) x;", false},
    {"ForWithoutItsStep", "for (i = 0; i < 3) x;", false},
    // variables only at the head of a method body
    {"VarInABlock", "{ var x; }", false},
    {"VarAfterAStatement", "function f() { x; var y; }", false},
    {"VarInTheMainProgram", "var x;", false},
    // new needs its parentheses
    {"NewWithoutParentheses", "x = new B;", false},
    // tokens the syntax never accepts
    {"Fork", "fork;", false},
    {"MultiplyAssignment", "x *= 2;", false},
    {"SingleBar", "x = a | b;", false},
    // every token must be consumed
    {"AStrayBrace", "x; }", false},
    {"NoSemicolon", "x", false},
    {"ExtendsWithoutSemicolon", "extends a", false},
};

INSTANTIATE_TEST_SUITE_P(Parser, SyntaxCases, ::testing::ValuesIn(kSyntaxCases),
                         [](const ::testing::TestParamInfo<TSyntaxCase>& info) {
                           // GoogleTest takes only letters, digits and underscores here and needs
                           // each name to be unique, which binds the names in the table.
                           return std::string(info.param.name);
                         });

TEST(Parser, ForIsTriedBeforeForin) {
  // Both loops start with a name, so the first item after '(' tells them apart: a full G_Expr for
  // the counting loop, a bare G_LVal followed by 'in' for the other.
  const std::string loop = StatementTree("for (i = 0; i < 3; i++) s();");
  EXPECT_EQ(loop.rfind("G_For['for', '(', G_Expr[", 0), 0u) << loop;
  const std::string each = StatementTree("for (e in list) s();");
  EXPECT_EQ(each.rfind("G_Forin['for', '(', G_LVal[G_LValE['e', G_Err[]], G_Err[]], 'in', ", 0), 0u)
      << each;
}

TEST(Parser, ComparisonsChainToTheLeftInOneList) {
  const std::string tree = StatementTree("a < b < c;");
  // The lists opened on the way down to a variable, cut just before its name, so that adding a' or
  // b' completes the text for one operand.
  const std::string operand = "G_IsEx[G_CompEx[G_ASEx[G_MDEx[G_Err[], G_IncEx[G_LVal[G_LValE['";
  const size_t at = tree.find("G_AndEx[" + operand + "a'");
  ASSERT_NE(at, std::string::npos) << tree;
  // One G_AndEx: first operand, then a repetition holding '<' b '<' c.
  const size_t repetition = tree.find("G_Err['<', " + operand + "b'", at);
  ASSERT_NE(repetition, std::string::npos) << tree;
  // The 10 steps past "G_Err['<'", so the search starts after the first '<' and has to find a
  // second one in front of c.
  EXPECT_NE(tree.find("'<', " + operand + "c'", repetition + 10), std::string::npos) << tree;
  // A nested reading such as a < (b < c) would open another G_AndEx after the first.
  EXPECT_EQ(tree.find("G_AndEx[", at + 1), std::string::npos) << tree;
}

TEST(Parser, IsBindsTighterThanComparisonAndLooserThanPlus) {
  // Grouped as x < ((a + b) is C). Were "is" tighter than plus, its clause would belong to b
  // alone; were it looser than the comparison, it would follow the whole of x < a + b.
  const std::string tree = StatementTree("x < a + b is C;");
  // The is-clause sits in the IsEx of the right operand, after the CompEx of a + b.
  EXPECT_NE(tree.find("'+', G_ASEx[G_MDEx[G_Err[], G_IncEx[G_LVal[G_LValE['b', G_Err[]], "
                      "G_Err[]], G_Err[]]], G_Err[]]]], G_Err['is', G_ResourceVal['C', G_Err[]]]"),
            std::string::npos)
      << tree;
}

TEST(Parser, EmptyParameterAndArgumentListsAreEmptyLists) {
  // The empty list keeps its place between the parentheses, so the items after it do not shift.
  // The two empty G_Err[] in the block are its variable declarations and its statements.
  EXPECT_EQ(ParseText("function f() { }"),
            "G_Program[G_Extends[], G_Err[G_FuncDecl['function', 'f', '(', G_VArgList[], ')', "
            "G_VarBlock['{', G_Err[], G_Err[], '}']]]]");
  // A call without arguments still holds its parentheses, which sets f() apart from the plain
  // variable f, whose group is empty.
  EXPECT_NE(StatementTree("f();").find("G_LValE['f', G_Err['(', G_ArgList[], ')']]"),
            std::string::npos);
}

TEST(Parser, CommentTokensLeftInParseAsPlainResLists) {
  TYup& grammar = KernelGrammar();
  // Tokenized here directly because ParseText removes the COMM tokens before it parses.
  auto tokens = grammar.Tokenize("x; // c");
  auto tree = grammar.Parse(*tokens);
  ASSERT_NE(tree, nullptr);
  EXPECT_NE(ResultTreeText(*tree).find(", TResList['// c']]"), std::string::npos);
}

TEST(Parser, SyntaxErrorIsAtTheTokenAcceptedLast) {
  struct TCase {
    const char* source;
    const char* error;
  };
  // The offset is where the last accepted token begins, not where the offending one stands. In the
  // last source that is the ";" at 10, though the missing brace would come after it. An offset of
  // 0 can mean that nothing was accepted.
  for (TCase c : {TCase{"x = y = 1;", "syntax error at 4"},  // y, accepted before "=" failed
                  TCase{"x; }", "syntax error at 1"},        // the ";" before the stray brace
                  TCase{"}", "syntax error at 0"},           // nothing accepted at all
                  TCase{"if (a) { b; ", "syntax error at 10"}}) {
    EXPECT_EQ(ParseText(c.source), c.error) << c.source;
  }
}

TEST(Parser, AFailedParseLeavesNoResultListsBehind) {
  // Preparing later would create the prototypes after the count was taken, and they would look
  // like lists left behind.
  KernelGrammar().Prepare();  // its prototypes are result lists too
  const int64_t before = LiveResultListCount();
  // Offset 43 is the y of the chained assignment, so by then the parser has already built lists
  // for the if block and the nested calls.
  EXPECT_EQ(ParseText("function f(a) { if (a) { g(h(a), 2); } x = y = 1; }"), "syntax error at 43");
  EXPECT_EQ(LiveResultListCount(), before);
  {
    TYup& grammar = KernelGrammar();
    auto tokens = grammar.Tokenize("f(1);");
    auto tree = grammar.Parse(*tokens);
    ASSERT_NE(tree, nullptr);
    // Shows that the count does rise with a live tree; otherwise the equal counts before and after
    // would prove nothing. The tree goes at the end of this block.
    EXPECT_GT(LiveResultListCount(), before + 10);
  }
  EXPECT_EQ(LiveResultListCount(), before);
}

TEST(Parser, ResultListsKnowTheirRuleAndFirstToken) {
  TYup& grammar = KernelGrammar();
  auto tokens = grammar.Tokenize("extends A;  if (x) y;");
  auto tree = grammar.Parse(*tokens);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->RuleName(), "Program");
  EXPECT_EQ(tree->SourceOffset(), 0);
  // Item 0 of the program is the extends clause, item 1 the statements. The statements are a group
  // inside the Program rule, so their rule name is empty.
  TResList* statements = tree->ItemAsResList(1);
  ASSERT_NE(statements, nullptr);
  EXPECT_EQ(statements->RuleName(), "");
  TResList* ifStatement = statements->ItemAsResList(0);
  ASSERT_NE(ifStatement, nullptr);
  EXPECT_NE(dynamic_cast<G_If*>(ifStatement), nullptr);
  // The "if" comes after "extends A;" (0 to 9) and two spaces, hence 12.
  EXPECT_EQ(ifStatement->SourceOffset(), 12);
  EXPECT_EQ(ifStatement->ItemAsToken(0)->Text(), "if");
  // Item 0 is a token, and asking for it as a list gives null rather than a wrapped token.
  EXPECT_EQ(ifStatement->ItemAsList(0), nullptr);
  // The else part is absent: an empty list, with no token to give an offset.
  TResultList* elsePart = ifStatement->ItemAsList(ifStatement->Count() - 1);
  ASSERT_NE(elsePart, nullptr);
  EXPECT_EQ(elsePart->Count(), 0u);
  EXPECT_EQ(elsePart->SourceOffset(), -1);
}

}  // namespace
}  // namespace lumov::testing
