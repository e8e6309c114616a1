// Reading files as kernel text: UTF-8 converted, code page 932 kept.
#include "platform/core/file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumov {
namespace {

TEST(FileText, ConvertsUtf8AndKeepsEverythingElse) {
  struct TCase {
    std::string bytes, text;
  };
  const std::vector<TCase> cases = {
      {"plain ascii\r\n", "plain ascii\r\n"},
      {"", ""},
      // UTF-8 with and without a byte-order mark: star, hiragana, arrow.
      {"\xE2\x98\x85\xE3\x81\xAF\xE2\x86\x90", "\x81\x9A\x82\xCD\x81\xA9"},
      {"\xEF\xBB\xBFx=\"\xE2\x98\x85\"", "x=\"\x81\x9A\""},
      {"\xEF\xBB\xBF"
       "ascii after a mark",
       "ascii after a mark"},
      // Code page 932 text is not valid UTF-8: it stays as it is.
      {"\x81\x9A\x82\xCD", "\x81\x9A\x82\xCD"},
      {"\x83\x51\x81\x5B\x83\x80", "\x83\x51\x81\x5B\x83\x80"},  // "game" in katakana
  };
  for (const TCase& c : cases) {
    std::string text;
    TFileTextError error;
    ASSERT_TRUE(FileTextToKernel(c.bytes, text, error)) << c.bytes;
    EXPECT_EQ(text, c.text) << c.bytes;
  }
}

TEST(FileText, ACharacterTheCodePageLacksIsAnErrorWithItsPlace) {
  struct TCase {
    std::string bytes;
    int line, column;
    uint32_t codePoint;
  };
  const std::vector<TCase> cases = {
      {"caf\xC3\xA9", 1, 4, 0xE9},
      {"\xE2\x98\x85 ok\r\nline two \xC3\xBC", 2, 10, 0xFC},
      {"\xEF\xBB\xBF\n\n  \xF0\x9F\x98\x80", 3, 3, 0x1F600},  // an emoji after a mark
  };
  for (const TCase& c : cases) {
    std::string text = "stale";
    TFileTextError error;
    ASSERT_FALSE(FileTextToKernel(c.bytes, text, error)) << c.bytes;
    EXPECT_EQ(error.line, c.line) << c.bytes;
    EXPECT_EQ(error.column, c.column) << c.bytes;
    EXPECT_EQ(error.codePoint, c.codePoint) << c.bytes;
    EXPECT_TRUE(text.empty());
  }
  EXPECT_EQ(DescribeFileTextError("a\\b.lumov", {2, 7, 0xE9, {}}),
            "a\\b.lumov:2:7: the character U+00E9 is not in the kernel's character set (code "
            "page 932)");
  // With its line: the line (the character as "?") and a caret under the
  // column, a double-byte character two blanks wide.
  TFileTextError error;
  std::string text;
  ASSERT_FALSE(FileTextToKernel("x = 1;\r\n\t\xE3\x81\x82 = \"caf\xC3\xA9\";\r\nz;", text, error));
  EXPECT_EQ(error.lineText, "\t\xE3\x81\x82 = \"caf\xC3\xA9\";");
  EXPECT_EQ(DescribeFileTextError("a.lumov", error),
            "a.lumov:2:10: the character U+00E9 is not in the kernel's character set (code "
            "page 932)\n\t\x82\xa0 = \"caf?\";\n\t         ^");
}

TEST(FileText, RecognisesWellFormedUtf8Only) {
  EXPECT_TRUE(IsValidUtf8("a\xC3\xA9\xE2\x98\x85\xF0\x9F\x98\x80"));
  for (const char* bad : {"\xC3", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\x80", "\xE2\x98"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  }
}

}  // namespace
}  // namespace lumov
