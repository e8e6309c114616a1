// Source offsets as lines and columns, and the caret under a column.
#include "frontend/source_position.h"

#include <gtest/gtest.h>

namespace lumov::testing {
namespace {

struct TPointCase {
  const char* name;
  std::string text;
  size_t offset;
  int32_t line;
  int32_t column;
  std::string lineText;
};

TEST(SourcePosition, LinesAndColumnsForEveryLineEnd) {
  // "\x82\xa0" and "\x82\xa2" are two double-byte characters; "\xb1" is a
  // single-byte (half-width) one.
  const TPointCase cases[] = {
      {"first byte", "abc", 0, 1, 1, "abc"},
      {"LF", "x = 1;\ny = 2\nz;", 11, 2, 5, "y = 2"},
      {"CR LF", "x = 1;\r\ny = 2\r\nz;", 12, 2, 5, "y = 2"},
      {"lone CR", "x = 1;\ry = 2\rz;", 11, 2, 5, "y = 2"},
      {"mixed ends", "a\r\nb\nc\rd", 7, 4, 1, "d"},
      {"empty lines", "\n\n\nq", 3, 4, 1, "q"},
      {"at a line end", "ab\r\ncd", 2, 1, 3, "ab"},
      {"between CR and LF", "ab\r\ncd", 3, 1, 4, "ab"},
      {"double-byte", "s = \"\x82\xa0\x82\xa2\" + 1 2;", 13, 1, 12,
       "s = \"\x82\xa0\x82\xa2\" + 1 2;"},
      {"half-width", "\xb1\xb1x", 2, 1, 3, "\xb1\xb1x"},
      {"past the end", "ab\ncd", 99, 2, 3, "cd"},
      {"empty text", "", 0, 1, 1, ""},
  };
  for (const TPointCase& c : cases) {
    TSourcePoint p = LocateOffset(c.text, c.offset);
    EXPECT_EQ(p.line, c.line) << c.name;
    EXPECT_EQ(p.column, c.column) << c.name;
    EXPECT_EQ(p.lineText, c.lineText) << c.name;
  }
}

TEST(SourcePosition, TheCaretStandsUnderTheColumn) {
  EXPECT_EQ(CaretLine("abc", 1), "^");
  EXPECT_EQ(CaretLine("abc", 3), "  ^");
  // Tabs stay tabs; a double-byte character is two terminal columns wide.
  EXPECT_EQ(CaretLine("\tx = 1", 2), "\t^");
  EXPECT_EQ(CaretLine("\"\x82\xa0\" y", 5), "     ^");
  // A column past the line's end stops at its end.
  EXPECT_EQ(CaretLine("ab", 9), "  ^");
}

}  // namespace
}  // namespace lumov::testing
