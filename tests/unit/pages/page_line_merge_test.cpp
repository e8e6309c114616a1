// Matching a saved page's lines with the file's own: what says the same keeps
// its bytes, what changed is written anew, what the reader skips stays.
#include "pages/page_line_merge.h"

#include <gtest/gtest.h>

namespace lumov {
namespace {

// Tells the merge which tags the reader understands. Refusing just "stray" gives the cases a tag
// that must be carried over untouched.
bool Known(std::string_view tag) {
  return tag != "stray";
}

TEST(PageLineMerge, LinesThatSayTheSameKeepTheirBytesAndTheChangedOneIsNew) {
  // The file's old text, the lines a save would produce and the merged text. The lines carry no
  // line ends, so the ends in expected come from the original, or are CR LF when that is empty.
  struct TCase {
    const char* what;
    std::string original;
    std::vector<std::string> lines;
    std::string expected;
  };
  // In the first case the saved class line has an empty category and ends in "/>", yet it counts
  // as equal and the file's spacing wins. In the case with skipped text, </wrong> matches </r>
  // because closing names are ignored, so the new generator goes in just before it, with the
  // file's own LF.
  const TCase cases[] = {
      {"blanks, quotes around '=' and a tag's '>' keep their bytes",
       "<resourcelist name=\"p\">\n  <class  name = \"A\" src=\"A.lumov\">\n</resourcelist>\n",
       {"<resourcelist name=\"p\">", " <class name=\"A\" src=\"A.lumov\" category=\"\"/>",
        "</resourcelist>"},
       "<resourcelist name=\"p\">\n  <class  name = \"A\" src=\"A.lumov\">\n</resourcelist>\n"},
      {"a moved character changes its own line only",
       "<r name=\"p\">\n<generator className=\"S\" name=\"$a\" inst_x=\"1\"/>\n"
       "<generator className=\"S\" name=\"$b\" inst_x=\"2\"/>\n</r>\n",
       {"<r name=\"p\">", "<generator className=\"S\" name=\"$a\" inst_x=\"9\"/>",
        "<generator className=\"S\" name=\"$b\" inst_x=\"2\"/>", "</r>"},
       "<r name=\"p\">\n<generator className=\"S\" name=\"$a\" inst_x=\"9\"/>\n"
       "<generator className=\"S\" name=\"$b\" inst_x=\"2\"/>\n</r>\n"},
      {"CR LF stays CR LF, and a deleted line goes",
       "<r name=\"p\">\r\n<generator name=\"$a\"/>\r\n<generator name=\"$b\"/>\r\n</r>\r\n",
       {"<r name=\"p\">", "<generator name=\"$b\"/>", "</r>"},
       "<r name=\"p\">\r\n<generator name=\"$b\"/>\r\n</r>\r\n"},
      {"a page without a file is written with CR LF",
       "",
       {"<r name=\"p\">", "</r>"},
       "<r name=\"p\">\r\n</r>\r\n"},
      {"text between elements and tags the reader skips stay where they were",
       "<r name=\"p\">\nsome words\n <stray name=\"x\"/>\n</wrong>\n",
       {"<r name=\"p\">", "<generator name=\"$new\"/>", "</r>"},
       "<r name=\"p\">\nsome words\n <stray name=\"x\"/>\n<generator name=\"$new\"/>\n</wrong>\n"},
      {"escapes compare by what they stand for",
       "<g value=\"%22hi%22\"/>\n",
       {"<g value=\"%22hi%22\"/>"},
       "<g value=\"%22hi%22\"/>\n"},
      {"an entry of several lines counts as those lines",
       "<a>\n<b/>\n</a>\n",
       {"<a>\r\n<b/>\r\n</a>"},
       "<a>\n<b/>\n</a>\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole text is compared, so a changed blank or line end fails too.
    EXPECT_EQ(MergePageLines(c.original, c.lines, Known), c.expected);
  }
}

// Equal meanings are what let a line keep its bytes, so anything ignored here is never rewritten
// by a save. The hex digits of an escape may differ in case, but a differing value such as 1 and 2
// must not compare equal. A line without a tag has the empty meaning.
TEST(PageLineMerge, AMeaningIgnoresBlanksEmptyValuesAndClosingNames) {
  EXPECT_EQ(LineMeaning("  <class name=\"A\" category=\"\"/>"), LineMeaning("<class name=\"A\">"));
  EXPECT_EQ(LineMeaning("</resourcelist>"), LineMeaning(" </wrong>"));
  EXPECT_NE(LineMeaning("<g inst_x=\"1\"/>"), LineMeaning("<g inst_x=\"2\"/>"));
  EXPECT_EQ(LineMeaning("<g v=\"%3c\"/>"), LineMeaning("<g v=\"%3C\"/>"));
  EXPECT_EQ(LineMeaning("no tag here"), "");
}

}  // namespace
}  // namespace lumov
