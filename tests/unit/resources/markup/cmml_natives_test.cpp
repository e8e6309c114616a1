// Markup objects: scripts build, read and write element trees through CMML.
#include "resources/markup/markup.h"
#include "unit/resources/files/file_kernel_fixture.h"

namespace lumov::testing {
namespace {

using MarkupObjects = KernelLibraryTest;

// addSubItem takes the inside of a tag, either a bare name or a name with attributes. The brackets
// around the missing attribute make its empty answer visible in the print.
TEST_F(MarkupObjects, ScriptsBuildAndWalkATree) {
  ASSERT_EQ(Run("d = new CMML(0); d.parse(\"<scores kind=\\\"best\\\"></scores>\");"
                "a = d.addSubItem(\"entry\"); a.setAttr(\"name\", \"ann\"); a.setAttr(\"pts\", 12);"
                "b = d.addSubItem(\"entry name=\\\"bob\\\"\");"
                "print(d.getTagName()); print(d.getAttr(\"KIND\")); print(\"[\" + "
                "d.getAttr(\"none\") + \"]\");"
                "for (e in d.getSubItems()) print(e.getTagName() + \":\" + e.getAttr(\"name\"));"
                "b.setTagName(\"last\"); a.setAttr(\"q\", \"<\\\"%>\");"
                "print(d.toText()); print(b.getSubItems().size()); d.free();"),
            0);
  ASSERT_EQ(output_.prints.size(), 7u);
  EXPECT_EQ(output_.prints[0], "scores");
  EXPECT_EQ(output_.prints[1], "best");
  EXPECT_EQ(output_.prints[2], "[]");
  EXPECT_EQ(output_.prints[3], "entry:ann");
  EXPECT_EQ(output_.prints[4], "entry:bob");
  // The entry for bob is written as "last" because it was renamed after the listing. A line break
  // follows a start tag that has children, but none follows a child, so the siblings share a line.
  EXPECT_EQ(output_.prints[5],
            "<scores kind=\"best\">\r\n <entry name=\"ann\" pts=\"12\" q=\"%3c%22%25%3e\"/>"
            " <last name=\"bob\"/></scores>");
  EXPECT_EQ(output_.prints[6], "0");
  // The written text reads back to the same tree.
  TMarkupCursor cursor{output_.prints[5], 0};
  auto back = ReadElement(cursor);
  ASSERT_EQ(back->ChildCount(), 2);
  EXPECT_EQ(back->Child(0)->GetAttr("q"), "<\"%>");
}

// Status 2 and no prints mean the script stopped at the bad text. In the third body the parse
// succeeds and the error comes from addSubItem, whose text goes through the same strict reading.
TEST_F(MarkupObjects, MalformedElementTextsAreRunTimeErrorsOfTheScript) {
  for (const char* body : {"d = new CMML(0); d.parse(\"no tag here\"); print(1);",
                           "d = new CMML(0); d.parse(\"< >\"); print(1);",
                           "d = new CMML(0); d.parse(\"<a/>\"); d.addSubItem(\">\"); print(1);"}) {
    output_ = {};
    EXPECT_EQ(Run(body), 2) << body;
    EXPECT_TRUE(output_.prints.empty()) << body;
  }
  // A start tag without its closing tag is kept as far as it was read.
  output_ = {};
  ASSERT_EQ(Run("d = new CMML(0); d.parse(\"<a><b/>\"); print(d.getSubItems().size());"), 0);
  EXPECT_EQ(output_.prints, std::vector<std::string>{"1"});
}

// Freeing d ends the whole tree, its child c included. The script saves c's handle beforehand and
// puts it back afterwards, so that the natives are really called with a handle to a freed element;
// 12345 is one that never existed.
TEST_F(MarkupObjects, FreedTreesAndForgedHandlesAnswerNothing) {
  ASSERT_EQ(Run("d = new CMML(0); d.parse(\"<a/>\"); c = d.addSubItem(\"b\"); h = c._h; d.free();"
                "c._h = h; print(c.getTagName()); print(c.getSubItems());"
                "c.setAttr(\"x\", 1); c.addSubItem(\"z\"); print(c.toText());"
                "f = new CMML(TObject(12345)); print(f.getAttr(\"x\")); f.free();"),
            0);
  // Each native answers its receiver: the CMML object itself.
  ASSERT_EQ(output_.prints.size(), 4u);
  for (const std::string& p : output_.prints) EXPECT_TRUE(p.starts_with("CMML@")) << p;
}

// The root counts as the first level, so kMaxMarkupDepth - 1 additions succeed and the next one
// ends the script. $depth is set after each success and is a global, so it can still be read once
// the script has failed.
TEST_F(MarkupObjects, NestingStopsBeforeTreesTooDeepToWrite) {
  ASSERT_EQ(Run("d = new CMML(0); d.parse(\"<a/>\"); e = d; n = 0;"
                "while (n < 1000) { e = e.addSubItem(\"x\"); n++; $depth = n; }"),
            2);
  EXPECT_EQ(GlobalText("$depth"), std::to_string(kMaxMarkupDepth - 1));
}

}  // namespace
}  // namespace lumov::testing
