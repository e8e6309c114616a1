/*
 * Runs the lex and parse commands of lumov-dev and compares exit code, output and error text with
 * what is expected. Long listings are kept in fixture files beside their sources, while short ones
 * stand in the tests. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

TEST(LexParseCli, LexListsEveryTokenWithItsRuleAndBytes) {
  auto r = RunLumovDev({"lex", Fixture("frontend/lexemes.lumov")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, ReadFile(Fixture("frontend/lexemes.tokens")));
  // The comment ended by a tab, the escaped quote after a two-byte
  // character, and the block comment whose doubled star does not close it.
  EXPECT_NE(r.out.find("COMM // greeting\nSYMBOL x\n"), std::string::npos);
  // The first backslash (0x5C) is the second byte of the character that starts with 0x95, so the
  // next one escapes the quote after it and the last quote closes the string. Read byte by byte,
  // the two backslashes would pair up and the string would end one quote early.
  EXPECT_NE(r.out.find("STRING \"\x95\\\\\"\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("COMM /* note **/ */\n"), std::string::npos);
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(LexParseCli, ParsePrintsTheTreeOnOneLine) {
  auto r = RunLumovDev({"parse", Fixture("frontend/call_statement.lumov")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, ReadFile(Fixture("frontend/call_statement.tree")));
  EXPECT_EQ(
      r.out.rfind("G_Program[G_Extends[], G_Err[G_ExprS[G_Expr[G_Err[G_LVal[G_LValE['f', ", 0), 0u);
}

TEST(LexParseCli, ParseRemovesCommentsFirst) {
  auto r = RunLumovDev({"parse", Fixture("frontend/comments_only.lumov")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "G_Program[G_Extends[], G_Err[]]\n");
}

TEST(LexParseCli, SyntaxErrorGivesThePositionOfTheTokenAcceptedLast) {
  auto r = RunLumovDev({"parse", Fixture("frontend/stray_brace.lumov")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // Columns count from 1: column 6 is the semicolon, so five spaces stand before the caret.
  EXPECT_EQ(r.err, Fixture("frontend/stray_brace.lumov") + ":1:6: syntax error\nx = 1;\n     ^\n");
}

TEST(LexParseCli, UnreadableFilesAndMissingArgumentsFail) {
  for (const char* command : {"lex", "parse"}) {
    auto missing = RunLumovDev({command, Fixture("frontend/no-such-file.lumov")});
    EXPECT_EQ(missing.exitCode, 1) << command;
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << command;
    EXPECT_EQ(RunLumovDev({command}).exitCode, 1) << command;
  }
}

TEST(LexParseCli, EmptyFileHasNoTokensAndParses) {
  std::string dir = MakeScratchDir("lex-parse-empty");
  WriteFile(dir + "/empty.lumov", "");
  auto lex = RunLumovDev({"lex", dir + "/empty.lumov"});
  EXPECT_EQ(lex.exitCode, 0);
  EXPECT_EQ(lex.out, "");
  EXPECT_EQ(RunLumovDev({"parse", dir + "/empty.lumov"}).out, "G_Program[G_Extends[], G_Err[]]\n");
}

}  // namespace
}  // namespace lumov::testing
