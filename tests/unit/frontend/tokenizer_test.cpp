/*
 * Runs sources through the kernel grammar's tokenizer and checks the rule and text of the tokens,
 * then the token list itself: offsets, token lifetime, removal of comments, matching against a
 * terminal and the stop of a scan that costs too much. The table cases compare the text lines from
 * LexLines, while the other tests hold the list from Tokenize and query it directly. Tokens point
 * into the source bytes, so those bytes must stay alive while tokens are read.
 */
#include <gtest/gtest.h>

#include "frontend/lexer.h"
#include "unit/frontend/frontend_test_support.h"

namespace lumov::testing {
namespace {

using Lines = std::vector<std::string>;

struct TLexCase {
  const char* what;
  // A std::string with an explicit length can carry the NUL of the last case; built from the plain
  // literal it would already end after "a".
  std::string source;
  // One line for each token: the rule name, a blank, then the token's text. Keywords and operators
  // are rules named by their own text, hence "while while".
  Lines tokens;
};

// googletest finds this overload through the namespace of TLexCase and prints the description when
// a case fails, instead of the raw bytes of the struct.
void PrintTo(const TLexCase& c, std::ostream* out) {
  *out << c.what;
}

class TokenizerCases : public ::testing::TestWithParam<TLexCase> {};

TEST_P(TokenizerCases, GivesTheExpectedTokens) {
  EXPECT_EQ(LexLines(GetParam().source), GetParam().tokens) << GetParam().what;
}

const TLexCase kLexCases[] = {
    {"keyword", "while", {"while while"}},
    {"longer symbol beats keyword", "whilex", {"SYMBOL whilex"}},
    {"keyword wins the tie with SYMBOL", "if iff", {"if if", "SYMBOL iff"}},
    {"fork is its own keyword", "fork for k", {"fork fork", "for for", "SYMBOL k"}},
    {"compound assignment", "a+=1", {"SYMBOL a", "+= +=", "NUM 1"}},
    {"blank splits the operator", "a+ =1", {"SYMBOL a", "+ +", "= =", "NUM 1"}},
    {"operators never accepted by the syntax are still tokens",
     "*= /= %= | &",
     {"*= *=", "/= /=", "%= %=", "| |", "& &"}},
    {"two-character operators",
     "a==b!=c<=d>=e||f&&g++--",
     {"SYMBOL a", "== ==", "SYMBOL b", "!= !=", "SYMBOL c", "<= <=", "SYMBOL d",
      ">= >=", "SYMBOL e", "|| ||", "SYMBOL f", "&& &&", "SYMBOL g", "++ ++", "-- --"}},
    {"number with fraction", "12.5", {"NUM 12.5"}},
    {"number without fraction digits", "12.", {"NUM 12", ". ."}},
    {"fraction without integer part", ".5", {". .", "NUM 5"}},
    {"dotted path", "a.b1", {"SYMBOL a", ". .", "SYMBOL b1"}},
    {"dollar only first", "$g a$b", {"SYMBOL $g", "SYMBOL a", "SYMBOL $b"}},
    {"two-byte characters in a symbol", "\x88\xa4x\xe0\x40_9", {"SYMBOL \x88\xa4x\xe0\x40_9"}},
    {"line comment", "x // note\ny", {"SYMBOL x", "COMM // note", "SYMBOL y"}},
    {"a tab ends a line comment", "// a\tb", {"COMM // a", "SYMBOL b"}},
    {"block comment", "/* a */x", {"COMM /* a */", "SYMBOL x"}},
    {"block comment over lines", "/* a\n\tb */", {"COMM /* a\n\tb */"}},
    {"doubled star does not close", "/* a **/ b */", {"COMM /* a **/ b */"}},
    {"unterminated block comment", "/* a **/", {"/ /", "* *", "SYMBOL a", "* *", "* *", "/ /"}},
    {"string with escaped quote", "\"a\\\"b\" c", {"STRING \"a\\\"b\"", "SYMBOL c"}},
    {"trail byte 5C escapes nothing", "\"\x95\x5c\"x", {"STRING \"\x95\x5c\"", "SYMBOL x"}},
    {"lone lead byte swallows the closing quote", "\"a\x81\" b\"", {"STRING \"a\x81\" b\""}},
    {"unterminated string: its bytes become other tokens", "\"a\x81\"\n", {"SYMBOL a\x81\""}},
    {"control byte inside a string", "\"a\tb\"", {"SYMBOL a", "SYMBOL b"}},
    {"bytes that start no rule are skipped", "# @ [ ] : ? \xb1 \xdf x", {"SYMBOL x"}},
    {"empty source", "", {}},
    {"the source ends at its first NUL", std::string("a\0b", 3), {"SYMBOL a"}},
};

// Each case is named after its description: "block comment" runs as
// Lexer/TokenizerCases.GivesTheExpectedTokens/BlockComment.
INSTANTIATE_TEST_SUITE_P(Lexer, TokenizerCases, ::testing::ValuesIn(kLexCases),
                         [](const ::testing::TestParamInfo<TLexCase>& info) {
                           // googletest needs these names to be unique within the suite and made
                           // of letters, digits and underscores, so two descriptions must not turn
                           // into the same name.
                           return CaseName(info.param.what);
                         });

TEST(Tokenizer, TokensPointIntoTheSourceWithTheirOffsets) {
  const std::string source = "if (x) y;";
  auto tokens = KernelGrammar().Tokenize(source);
  ASSERT_EQ(tokens->Count(), 6u);
  EXPECT_EQ(tokens->Item(0).Start(), source.data());
  EXPECT_EQ(tokens->Item(2).Offset(), 4u);
  EXPECT_EQ(tokens->Item(2).Text(), "x");
  // Blanks give no token but still count in offsets: the semicolon is the sixth token and stands
  // at byte 8.
  EXPECT_EQ(tokens->Item(5).Offset(), 8u);
}

TEST(Tokenizer, TokensAreCountedWhileTheirListLives) {
  // The live count may include tokens held elsewhere, so the checks are relative to its value at
  // the start.
  const int64_t before = LiveTokenCount();
  {
    auto tokens = KernelGrammar().Tokenize("a // c\nb /* d */ c");
    EXPECT_EQ(LiveTokenCount(), before + 5);
    EXPECT_EQ(tokens->RemoveRule("COMM"), 2u);
    // Removed tokens are released at once, not when the list goes: five tokens less two comments
    // leave three.
    EXPECT_EQ(LiveTokenCount(), before + 3);
    EXPECT_EQ(tokens->Item(1).Text(), "b");
  }
  EXPECT_EQ(LiveTokenCount(), before);
}

TEST(Tokenizer, ALongSourceKeepsEveryTokenInOrderWhenCommentsGo) {
  // Far more tokens than a list keeps in one block of storage, with a
  // comment between every two symbols.
  std::string source;
  const int kSymbols = 50000;
  for (int i = 0; i < kSymbols; ++i) source += "s" + std::to_string(i) + " /*c*/ ";
  auto tokens = KernelGrammar().Tokenize(source);
  ASSERT_EQ(tokens->Count(), 2u * kSymbols);
  EXPECT_EQ(tokens->RemoveRule("COMM"), static_cast<size_t>(kSymbols));
  ASSERT_EQ(tokens->Count(), static_cast<size_t>(kSymbols));
  // Offsets are worked out from the source alone, since removing comments must not shift them: s0
  // is at 0 and s1 at 2 + 7 = 9.
  size_t expectedOffset = 0;
  for (int i = 0; i < kSymbols; ++i) {
    const std::string text = "s" + std::to_string(i);
    const TLexElem& token = tokens->Item(i);
    // ASSERT ends the test at the first wrong token; EXPECT would go on and could report thousands
    // that follow from it.
    ASSERT_EQ(token.Text(), text) << i;
    ASSERT_EQ(token.Offset(), expectedOffset) << i;
    ASSERT_EQ(token.Start(), source.data() + expectedOffset) << i;
    ASSERT_EQ(token.End(), token.Start() + text.size()) << i;
    ASSERT_EQ(token.RuleName(), "SYMBOL") << i;
    expectedOffset += text.size() + 7;  // " /*c*/ "
  }
}

TEST(Tokenizer, MatchingATerminalAdvancesAndRemembersTheToken) {
  TYup& grammar = KernelGrammar();
  const TLexNode* symbol = grammar.Lexical().FindRule("SYMBOL");
  const TLexNode* semicolon = grammar.Lexical().FindRule(";");
  auto tokens = grammar.Tokenize("  a;");
  EXPECT_EQ(tokens->LastAccepted(), nullptr);
  // A failed match leaves the current index where it was, so another terminal can be tried on the
  // same token.
  EXPECT_EQ(tokens->MatchTerminal(semicolon), nullptr);
  EXPECT_EQ(tokens->CurrentIndex(), 0u);
  const TLexElem* a = tokens->MatchTerminal(symbol);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Text(), "a");
  EXPECT_EQ(tokens->CurrentIndex(), 1u);
  EXPECT_EQ(tokens->LastAcceptedOffset(), 2u);
  EXPECT_NE(tokens->MatchTerminal(semicolon), nullptr);
  EXPECT_EQ(tokens->LastAcceptedOffset(), 3u);
  EXPECT_EQ(tokens->MatchTerminal(semicolon), nullptr);  // past the end
}

// Whole units are appended, so the text may run past size: 9 bytes of head and units of 3 give
// 32769 bytes for 32768. The unit must not be empty, or the loop would not end for a short head.
std::string Repeated(const std::string& head, const std::string& unit, size_t size) {
  std::string text = head;
  while (text.size() < size) text += unit;
  return text;
}

// Texts that rescan themselves at every comment opening run out of the
// tokenizer's budget at a fixed place, however the scan is carried out: the
// tokens before it and the offset where it stops stay the same.
TEST(Tokenizer, ARescanningTextStopsAtTheSamePlaceEveryTime) {
  struct TCase {
    const char* what;
    std::string source;
    size_t stoppedAt;
    size_t tokens;
  };
  const TCase cases[] = {
      {"bare comment openings", Repeated("$a = 1;\r\n", "/* ", 32 * 1024), 1057, 703},
      {"openings among stars, two-byte characters and strings",
       Repeated("x", "/* a*b\x88\xa4_9 \"q\\n\" ", 100 * 1024), 6394, 2258},
      {"openings among doubled stars and symbols",
       Repeated("", "/* ab12_cd ** \x81\x40 ", 120 * 1024), 6223, 2197},
  };
  for (const TCase& c : cases) {
    auto tokens = KernelGrammar().Tokenize(c.source);
    // Running out of budget is reported by the list, which keeps the tokens found up to then.
    EXPECT_TRUE(tokens->Stopped()) << c.what;
    EXPECT_EQ(tokens->StoppedAt(), c.stoppedAt) << c.what;
    EXPECT_EQ(tokens->Count(), c.tokens) << c.what;
  }
}

}  // namespace
}  // namespace lumov::testing
