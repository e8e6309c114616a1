/*
 * Checks how class documentation is read from source text and turned into Markdown. ReadClassDoc
 * is first compared field by field, then its results are passed to RenderLibraryReference and the
 * output is searched for expected fragments. Both stages share kSource, so a change to that text
 * has to be matched in the expectations of each.
 */
#include "frontend/class_doc.h"

#include <gtest/gtest.h>

#include "frontend/library_reference.h"

namespace lumov::testing {
namespace {

using Lines = std::vector<std::string>;

// Documented members are mixed with entries the reader must leave out: names with a leading
// underscore, native_init, the destructor and a function inside a block comment. The CRLF endings
// must not show up in the parsed lines.
const char* const kSource =
    "// A walker.\r\n"
    "//\r\n"
    "//   w = new Walker(2);\r\n"
    "extends classes.lang.Object;\r\n"
    "\r\n"
    "// rnd(n): A random number.\r\n"
    "native rnd;\r\n"
    "native _n_hidden;\r\n"
    "// Not the doc of what follows: a blank line comes between.\r\n"
    "\r\n"
    "native native_init;\r\n"
    "native undocumented;\r\n"
    "// steps: how far.\r\n"
    "constructor Walker(  steps ,speed) {\r\n"
    "  // A comment inside a body documents nothing.\r\n"
    "  n = steps;\r\n"
    "}\r\n"
    "destructor dispose() {\r\n"
    "}\r\n"
    "/* function commented(out) {\r\n"
    "} */\r\n"
    "function _private() {\r\n"
    "}\r\n"
    "// Walks.\r\n"
    "// Then stops.\r\n"
    "function walk() {\r\n"
    "}\r\n";

TEST(ClassDoc, ReadsTheHeaderAndThePublicMembersWithTheCommentsRightAboveThem) {
  TClassDoc doc = ReadClassDoc(kSource, "Walker", "game.Walker");
  EXPECT_EQ(doc.superclass, "classes.lang.Object");
  // One space after the slashes is dropped, so the three before "w" leave two; that remaining
  // indent is what later renders as a code block.
  EXPECT_EQ(doc.doc, (Lines{"A walker.", "", "  w = new Walker(2);"}));
  struct TExpected {
    TMemberDoc::TKind kind;
    const char* name;
    const char* params;
    Lines doc;
  };
  // Source order matters. A native declares no parameters, so "(n)" comes from the "rnd(n):"
  // prefix of its comment, and "()" stands in when there is none.
  const TExpected expected[] = {
      {TMemberDoc::TKind::kNative, "rnd", "(n)", {"A random number."}},
      {TMemberDoc::TKind::kNative, "undocumented", "()", {}},
      {TMemberDoc::TKind::kConstructor, "Walker", "(steps, speed)", {"steps: how far."}},
      {TMemberDoc::TKind::kFunction, "walk", "()", {"Walks.", "Then stops."}},
  };
  // Must stop the test on a mismatch, since the loop indexes members up to the expected count.
  ASSERT_EQ(doc.members.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TMemberDoc& m = doc.members[i];
    EXPECT_EQ(m.kind, expected[i].kind) << i;
    EXPECT_EQ(m.name, expected[i].name) << i;
    EXPECT_EQ(m.params, expected[i].params) << i;
    EXPECT_EQ(m.doc, expected[i].doc) << i;
  }
}

TEST(ClassDoc, ANativesCallFormAloneOnItsLineIsNotPartOfTheText) {
  TClassDoc doc = ReadClassDoc("// beep()\n// Sounds.\nnative beep;\n", "A", "A");
  ASSERT_EQ(doc.members.size(), 1u);
  EXPECT_EQ(doc.members[0].params, "()");
  EXPECT_EQ(doc.members[0].doc, (Lines{"Sounds."}));
  EXPECT_TRUE(doc.doc.empty()) << "a comment right above a member is the member's";
}

TEST(LibraryReference, RendersProseCodeAndLinksToKnownSuperclasses) {
  TClassDoc base = ReadClassDoc("// The base.\nextends Object;\n", "Base", "classes.x.Base");
  TClassDoc walker = ReadClassDoc(kSource, "Walker", "classes.game.Walker");
  // A link needs a superclass among the rendered classes, so this replaces classes.lang.Object
  // with the full name of base.
  walker.superclass = "classes.x.Base";
  std::string md = RenderLibraryReference({base, walker});
  // Packages appear in the order the classes were passed, not alphabetically.
  EXPECT_NE(md.find("- `classes.x`: [Base](#base)\n- `classes.game`: [Walker](#walker)"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("`classes.x.Base`, extends Object\n"), std::string::npos) << md;
  EXPECT_NE(md.find("`classes.game.Walker`, extends [Base](#base)\n"), std::string::npos) << md;
  EXPECT_NE(md.find("A walker.\n\n```lumov\nw = new Walker(2);\n```\n"), std::string::npos) << md;
  EXPECT_NE(md.find("- `new Walker(steps, speed)`: steps: how far.\n"), std::string::npos) << md;
  EXPECT_NE(md.find("- `walk()`: Walks. Then stops.\n"), std::string::npos) << md;
  // The newline right after the backquote shows that no colon is left when a member has no text.
  EXPECT_NE(md.find("- `undocumented()`\n"), std::string::npos) << md;
  EXPECT_EQ(md.find("dispose"), std::string::npos) << md;
}

TEST(LibraryReference, EscapesMarkdownInProseButNotInsideBackquotes) {
  TClassDoc c = ReadClassDoc("// Uses $pat_a * 2 and <page/>, not `$x_y * 2`.\n", "C", "C");
  std::string md = RenderLibraryReference({c});
  EXPECT_NE(md.find("Uses $pat\\_a \\* 2 and \\<page/>, not `$x_y * 2`."), std::string::npos) << md;
}

}  // namespace
}  // namespace lumov::testing
