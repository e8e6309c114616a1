// Preparing grammar texts: the built-in texts and the faults reported for
// broken ones.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "frontend/g_nodes.h"
#include "frontend/grammar_texts.h"
#include "unit/frontend/frontend_test_support.h"

namespace lumov::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(GrammarTexts, BuiltInTextsHaveTheirRootsAndClosingLines) {
  const Lines& lex = BuiltInLexNodeText();
  EXPECT_EQ(lex.front(), "Lexical");
  EXPECT_EQ(lex.back(), "@");
  const Lines& gram = BuiltInGramNodeText();
  EXPECT_EQ(gram.front(), "Grammar");
  ASSERT_GE(gram.size(), 3u);
  // The two blank lines after "@" belong to the text. The callback test further down relies on
  // this tail of three when it subtracts 3 from the line count.
  EXPECT_EQ(Lines(gram.end() - 3, gram.end()), (Lines{"@", " ", " "}));
}

// The texts are kept as files in src/frontend/grammar/ and compiled in: every
// byte of a file, one line per newline, comes back.
TEST(GrammarTexts, BuiltInTextsAreTheGrammarFilesLineForLine) {
  const std::string dir = std::string(LUMOV_TEST_DATA) + "/../src/frontend/grammar/";
  for (const auto& [file, text] : {std::pair{"lexical.grammar", &BuiltInLexNodeText()},
                                   std::pair{"syntax.grammar", &BuiltInGramNodeText()}}) {
    // Binary mode stops the platform from translating line endings, so a stray carriage return in
    // a file would show up as a difference.
    std::ifstream in(dir + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string joined;
    // Each line gets its newline back, so {"a", "b"} becomes "a\nb\n". A file whose last line
    // lacks a newline would fail the comparison.
    for (const std::string& line : *text) joined += line + "\n";
    EXPECT_EQ(joined, bytes) << file;
  }
}

TEST(GrammarTexts, BuiltInTextsPrepareWithoutMessages) {
  TMessageCapture capture;
  TYup yup;
  yup.SetOnCreateList(CreateStandardResultList);
  yup.Prepare();
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  EXPECT_TRUE(TMessageCapture::Messages().empty()) << TMessageCapture::Messages().front();
}

TEST(GrammarTexts, TopLevelLexicalRulesAndTheirFirstSets) {
  const TLexGrammar& lexical = KernelGrammar().Lexical();
  ASSERT_EQ(lexical.TokenRuleCount(), 52u);  // 48 literals, COMM, NUM, STRING, SYMBOL
  EXPECT_EQ(lexical.Rules()[0]->name, "while");
  // Token rules fill indexes 0 to 51, so index 52 is the first of the four remaining rules that
  // bring the total to 56.
  EXPECT_EQ(lexical.Rules()[52]->name, "*Stop");
  EXPECT_EQ(lexical.Rules().size(), 56u);

  const TFirst& symbol = lexical.FindRule("SYMBOL")->first;
  // Bytes are held as int so that values from 0x80 up stay positive and print as numbers on
  // failure. Here 0x9f and 0xe0 must be accepted, while their neighbours 0xa0 and 0xdf must be
  // refused below.
  for (int b : std::initializer_list<int>{'a', 'Z', '_', '$', 0x80, 0x9f, 0xe0, 0xff})
    EXPECT_TRUE(symbol.Has(static_cast<uint8_t>(b))) << b;
  for (int b : std::initializer_list<int>{'0', '9', '.', 0xa0, 0xdf, 0x7f})
    EXPECT_FALSE(symbol.Has(static_cast<uint8_t>(b))) << b;

  const TFirst& number = lexical.FindRule("NUM")->first;
  EXPECT_TRUE(number.Has('0'));
  EXPECT_FALSE(number.Has('.'));
  EXPECT_TRUE(lexical.FindRule("COMM")->first.Has('/'));
  EXPECT_TRUE(lexical.FindRule("STRING")->first.Has('"'));
}

TEST(GrammarTexts, OnCreateListIsCalledForEveryLineInTextOrder) {
  // The callback captures nothing and reaches this list through static storage, which outlives the
  // test. It is therefore cleared first, or a repeated run in one process would count the old
  // names too.
  static std::vector<std::string> names;
  names.clear();
  TYup yup;
  yup.SetOnCreateList([](TCreateListRecord& record) {
    names.emplace_back(record.name);
    // Recording the name is not enough: the standard function must still fill in the record's
    // prototype.
    CreateStandardResultList(record);
  });
  yup.Prepare();
  const Lines& gram = BuiltInGramNodeText();
  EXPECT_EQ(names.size(), gram.size() - 3);  // every line before "@"
  EXPECT_EQ(Lines(names.begin(), names.begin() + 10),
            (Lines{"Grammar", "Program", "Extends", "", "", "FuncDecl", "NativeDecl", "Comment",
                   "Sentence", "Sentence"}));
}

TEST(GrammarTexts, MissingOnCreateListRaises) {
  TYup yup;
  try {
    // No Prepare() call comes first: Tokenize prepares the texts itself, and that is where the
    // missing callback surfaces.
    yup.Tokenize("x");
    FAIL() << "no exception";
  } catch (const EGrammarError& e) {
    EXPECT_STREQ(e.what(), "No onCreateList Assigned");
  }
}

TEST(GrammarTexts, StandardClassesByName) {
  struct TCase {
    const char* name;
    const char* className;
  };
  // Lookup is case-sensitive, so "program" falls back to G_Err just as the empty name and the root
  // line "Grammar" do.
  for (TCase c : {TCase{"Program", "G_Program"}, TCase{"VarDecl", "G_VarDecl"},
                  TCase{"This", "G_This"}, TCase{"Comment", "TResList"}, TCase{"", "G_Err"},
                  TCase{"program", "G_Err"}, TCase{"Grammar", "G_Err"}}) {
    TCreateListRecord record{c.name, nullptr};
    CreateStandardResultList(record);
    ASSERT_NE(record.prototype, nullptr);
    EXPECT_EQ(record.prototype->ClassName(), c.className) << c.name;
    // NewInstance hands over ownership, so the unique_ptr must release the object.
    std::unique_ptr<TResList> made(record.prototype->NewInstance());
    EXPECT_EQ(made->ClassName(), c.className);
  }
}

// A small lexical grammar of letters and a literal, for fault reports.
Lines LexText(Lines rules) {
  Lines text{"Lexical"};
  text.insert(text.end(), rules.begin(), rules.end());
  text.push_back("@");
  return text;
}

TEST(GrammarTexts, LineEndingInABlankIsReportedAndKept) {
  TMessageCapture capture;
  auto lexical = TLexGrammar::Prepare(LexText({" 'go ", " -L", "  'a", "  'z"}));
  EXPECT_EQ(TMessageCapture::Messages(), (Lines{"Wanring: extra space in  'go "}));
  // After "go " is taken, "gox" has no blank behind "go", so the literal fails and L takes one
  // letter at a time.
  auto tokens = lexical->Tokenize("go gox");
  ASSERT_EQ(tokens->Count(), 4u);  // the literal keeps its blank: "go ", then g, o, x
  EXPECT_EQ(tokens->Item(0).Text(), "go ");
  EXPECT_EQ(tokens->Item(1).Text(), "g");
  EXPECT_EQ(tokens->Item(1).RuleName(), "L");
}

TEST(GrammarTexts, RangeBoundsWithoutQuoteOrDollarAreReported) {
  TMessageCapture capture;
  const std::string fault =
      BugReportPrefix() + "Please Put '' or $ at the first letters of each children";
  // Faults are reported, not thrown: Prepare still returns a grammar that can tokenize.
  auto lexical = TLexGrammar::Prepare(LexText({" -A", "  x", "  $00", " -B", "  'a"}));
  EXPECT_EQ(TMessageCapture::Messages(), (Lines{fault, fault, fault}));
  EXPECT_EQ(lexical->Tokenize("xa")->Count(), 0u);  // the broken ranges match nothing

  // Messages() is static, so this check depends on the newer capture starting empty although the
  // outer one already holds three faults.
  TMessageCapture again;
  TLexGrammar::Prepare(LexText({" -D", "  $30", "  $39"}));
  EXPECT_TRUE(TMessageCapture::Messages().empty());
}

TEST(GrammarTexts, UnlinkedTerminalIsReportedAndNeverAccepts) {
  TMessageCapture capture;
  TYup yup;
  yup.SetOnCreateList(CreateStandardResultList);
  // NOPE names no lexical rule. On each pass the choice fails there and moves on to SYMBOL, so "a
  // b" takes two passes, held in the one inner list of the repetition.
  yup.SetGramNode({"Grammar", " Top", "  {}", "   |", "    'NOPE", "    'SYMBOL", "@"});
  yup.Prepare();
  EXPECT_EQ(TMessageCapture::Messages(), (Lines{BugReportPrefix() + "NOPE is not linked."}));
  auto tokens = yup.Tokenize("a b");
  auto tree = yup.Parse(*tokens);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(ResultTreeText(*tree), "G_Err[G_Err['a', 'b']]");
}

TEST(GrammarTexts, ReassigningATextPreparesAgainAndKeepsOldTokensValid) {
  TMessageCapture capture;  // the built-in syntax names rules this lexer lacks
  TYup yup;
  yup.SetOnCreateList(CreateStandardResultList);
  auto before = yup.Tokenize("ab");
  yup.SetLexNode(LexText({" 'a", " 'b"}));
  // This call prepares again with the new lexer, which has only the literals a and b, so "ab" now
  // splits into two tokens.
  auto after = yup.Tokenize("ab");
  EXPECT_EQ(before->Count(), 1u);
  // The rule name is read after the lexer was replaced, so old tokens must not depend on the
  // grammar now in use.
  EXPECT_EQ(before->Item(0).RuleName(), "SYMBOL");
  EXPECT_EQ(after->Count(), 2u);
}

}  // namespace
}  // namespace lumov::testing
