// Sources far larger or deeper than usual compile, and the parse limits that
// only pathological sources reach say why and where they stopped.
#include <string>

#include "runtime/vm/catalogue.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

std::string NestedCalls(int depth) {
  std::string s = "$x = ";
  for (int i = 0; i < depth; ++i) s += "f(";
  s += "0";
  s.append(static_cast<size_t>(depth), ')');
  return s + ";";
}

TEST_F(CompilerTest, CallsNestedDeepCompileInAShortFile) {
  for (int depth : {15, 16, 17, 40, 150}) {
    const std::string name = "Deep" + std::to_string(depth);
    TRTTI* cls = Compile(name, "function f(v) { return v + 1; }\r\n" + NestedCalls(depth));
    ASSERT_TRUE(cls->compiled) << depth << ": " << (boxes().empty() ? "" : boxes().back());
    // Each pending call keeps values on the process stack, which the
    // deepest case outgrows at run time.
    if (depth > 40) continue;
    EXPECT_EQ(RunMain(cls), 0);
    EXPECT_EQ(Global("$x"), std::to_string(depth));
  }
}

TEST_F(CompilerTest, LargeLiteralsCommentsAndBlocksCompile) {
  // A string of a megabyte, with an escape and a two-byte character in it.
  std::string big(1 << 20, 'a');
  big.replace(1000, 2, "\\n");
  big.replace(5000, 2, "\x82\xa0");
  TRTTI* str = Compile("BigString", "$s = \"" + big + "\";");
  ASSERT_TRUE(str->compiled) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(RunMain(str), 0);
  const std::string s = Global("$s");
  EXPECT_EQ(s.size(), big.size() - 1);
  EXPECT_EQ(s.substr(999, 3), "a\na");

  // Comments of 300 KB, both kinds.
  const std::string filler(300 * 1024, 'c');
  TRTTI* comments =
      Compile("BigComments", "/*" + filler + "*/ $a = 1; //" + filler + "\r\n$b = 2;");
  ASSERT_TRUE(comments->compiled) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(RunMain(comments), 0);
  EXPECT_EQ(Global("$a"), "1");
  EXPECT_EQ(Global("$b"), "2");

  // More statements in one block than a repetition used to allow.
  std::string block = "function count() { var n; n = 0; {";
  for (int i = 0; i < 130000; ++i) block += " n++;";
  block += " } return n; }\r\n$n = count();";
  TRTTI* statements = Compile("ManyStatements", block);
  ASSERT_TRUE(statements->compiled) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(RunMain(statements), 0);
  EXPECT_EQ(Global("$n"), "130000");
}

// A class of many ordinary methods, each with its own fields, and a main
// program that calls the last one.
std::string ManyMethods(size_t bytes, int& methods) {
  std::string s;
  for (methods = 0; s.size() < bytes; ++methods) {
    const std::string n = std::to_string(methods);
    s += "function step" + n + "(dx, dy, count) {\r\n  var i, total;\r\n  total = 0;\r\n";
    s += "  for (i = 0; i < count; i++) {\r\n    x" + n + " += dx * 2 - dy / 2;\r\n";
    s += "    if (x" + n + " > 100 || x" + n + " < 0) { dx = -dx; total = total + 1; }\r\n";
    s += "  }\r\n  return total + " + n + ";\r\n}\r\n";
  }
  return s + "$last = step" + std::to_string(methods - 1) + "(1, 2, 3);\r\n";
}

// Some gigabytes of parse results: too much beside the sanitizers' own
// bookkeeping, which the smaller large sources above exercise anyway.
#if defined(__SANITIZE_ADDRESS__)
#define LUMOV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMOV_SANITIZED 1
#endif
#endif

TEST_F(CompilerTest, AGeneratedClassOfFiftyMegabytesCompiles) {
#ifdef LUMOV_SANITIZED
  GTEST_SKIP() << "not under the address sanitizer";
#endif
  int methods = 0;
  TRTTI* cls = Compile("Generated", ManyMethods(50u << 20, methods));
  ASSERT_TRUE(cls->compiled) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(cls->methods.size(), static_cast<size_t>(methods));
  EXPECT_EQ(cls->fields.size(), static_cast<size_t>(methods));
  EXPECT_EQ(RunMain(cls), 0);
  EXPECT_EQ(Global("$last"), std::to_string(methods - 1));
}

TEST_F(CompilerTest, NestingOnlyAMachineWritesStopsWithItsReasonAndPosition) {
  const std::string source =
      "$a = 1;\r\n$x = " + std::string(20000, '(') + "1" + std::string(20000, ')') + ";";
  TRTTI* cls = Compile("TooDeep", source);
  EXPECT_TRUE(cls->failed);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], CatalogueText("Syntax Error") + CatalogueText(": nested too deeply"));
  // At a parenthesis a few hundred levels in.
  const int32_t offset = LastCompileError().offset;
  EXPECT_GT(offset, 100);
  EXPECT_LT(offset, 2000);
  EXPECT_EQ(source[static_cast<size_t>(offset)], '(');
}

TEST_F(CompilerTest, ATextThatWouldRescanItselfStopsWithItsReasonAndPosition) {
  // Every "/*" scans the rest of the text for a "*/" that never comes.
  std::string source = "$a = 1;\r\n";
  while (source.size() < 32 * 1024) source += "/* ";
  TRTTI* cls = Compile("Rescans", source);
  EXPECT_TRUE(cls->failed);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], CatalogueText("Syntax Error") + CatalogueText(": too complex to parse"));
  EXPECT_GT(LastCompileError().offset, 9);
  EXPECT_LT(LastCompileError().offset, static_cast<int32_t>(source.size()));
}

}  // namespace
}  // namespace lumov::testing
