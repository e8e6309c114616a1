/*
 * Checks two ways of turning tag text into a TSGML tree, the forgiving ScanElement and the
 * stricter ReadElement, along with value escaping, the writer and the check of a whole text for
 * problems. Most parsing tests run one reader from the start of a text and compare the tree,
 * flattened to one line by Shape, with an expected string. Messages shown meanwhile land in a
 * shared list that the fixture empties before a test, so a test can also assert that a reader
 * stayed silent.
 */
#include "resources/markup/markup.h"

#include <gtest/gtest.h>

#include "resources/markup/message_port.h"
#include "support/test_host.h"

namespace lumov {
namespace {

std::vector<std::string> shown;
void Collect(std::string_view text) {
  shown.emplace_back(text);
}

// Routes shown messages into the list for the length of one test. The host is reset afterwards so
// that Collect does not stay installed for tests that follow.
class Markup : public ::testing::Test {
 protected:
  void SetUp() override {
    shown.clear();
    UseTestHost().onMessage = Collect;
  }
  void TearDown() override { ResetTestHost(); }
};

// Answers null when no element is found. The cursor is dropped, so whatever follows the first
// element goes unnoticed here.
std::unique_ptr<TSGML> Scan(std::string_view text) {
  TMarkupCursor cursor{text, 0};
  return ScanElement(cursor);
}

// Unlike Scan, a text without an element ends in EMarkupError, not null, so callers may
// dereference the result.
std::unique_ptr<TSGML> Read(std::string_view text) {
  TMarkupCursor cursor{text, 0};
  return ReadElement(cursor);
}

// The tree as one line: tag{name=value,...}(children), braces only with attributes.
std::string Shape(const TSGML& e) {
  // Values are printed decoded and unescaped, so a comma or brace inside a value would look like
  // structure.
  std::string out = e.GetTagName();
  for (int i = 0; i < e.AttrCount(); ++i) {
    out += i ? "," : "{";
    out += e.AttrName(i) + "=" + e.AttrValue(i);
  }
  if (e.AttrCount()) out += "}";
  if (e.ChildCount()) {
    out += "(";
    for (int i = 0; i < e.ChildCount(); ++i) out += (i ? " " : "") + Shape(*e.Child(i));
    out += ")";
  }
  return out;
}

TEST_F(Markup, ScannerReadsAPageFile) {
  auto e = Scan(
      "<resourcelist name=\"page1\">\r\n"
      " <resourcelist name=\"classes\">\r\n"
      "  <class name=\"Player\" src=\"Player.lumov\" category=\"\"/>\r\n"
      " </resourcelist>\r\n"
      "<generator className=\"Player\" name=\"$player1\" inst_x=\"100\"/>\r\n"
      "</resourcelist>\r\n");
  ASSERT_TRUE(e);
  EXPECT_EQ(Shape(*e),
            "resourcelist{name=page1}(resourcelist{name=classes}(class{name=Player,"
            "src=Player.lumov,category=}) generator{className=Player,name=$player1,inst_x=100})");
  // Blanks and line ends make no children, so the generator is child 1. The lookup ignores case.
  EXPECT_EQ(e->Child(1)->GetAttr("CLASSNAME"), "Player");
}

TEST_F(Markup, ScannerTolerance) {
  using namespace std::string_literals;
  struct Case {
    // Both fields are std::string because one row expects zero bytes: in "%0D%zz%4" the escapes
    // give a carriage return, then a zero byte each for the malformed %zz and the cut-off %4.
    std::string text;
    std::string shape;  // "none" for no element
  } cases[] = {
      // Contentless tags stay contentless after ">": the next element is a
      // sibling and a stray closing tag closes the enclosing list.
      {"<l><class name=\"A\" src=\"a.lumov\"><class name=\"B\"/></class><x/></l>",
       "l(class{name=A,src=a.lumov} class{name=B})"},
      {"<a name=\"x\"><b/></wrong><c/>", "a{name=x}(b)"},
      {"<a name = \"x\" >", "a{name=x}"},
      {"<a v=\"50%25\" w=\"%3C%3c%3E%22\" z=\"%0D%zz%4\"/>", "a{v=50%,w=<<>\",z=\r\0\0}"s},
      {"<l> word <a/> more </l> trailing <b/>", "l(a)"},
      {"junk before <a/>", "a"},
      {"", "none"},
      {"no element at all", "none"},
      {"</closing>", "none"},
      {"<", ""},  // an element without a name
      {"<a", "a"},
      {"<a name=\"unterminated", "a{name=unterminated}"},
      {"<a name=", "a"},
      {"<a><b><c>", "a(b(c))"},
      {"< a\t\r\nname=\"x\"/>", "a{name=x}"},
      {"<a b c=\"1\" d=\"2\"/>", "a{b=1,d=2}"},  // b swallows up to the next quote
      {"<a x=\"1\" x=\"2\" X=\"3\"/>", "a{x=1,x=2,X=3}"},
      {"<ResourceList/>", "ResourceList"},
      {"<a-b/>", "a"},
      {"<a\x82\xA0=\"j\"/>", "a{\x82\xA0=j}"},  // the tag name ends; an attribute name begins
  };
  for (const auto& c : cases) {
    auto e = Scan(c.text);
    // The null check keeps "none" apart from the empty shape, which "<" gives as an element with
    // an empty name.
    EXPECT_EQ(e ? Shape(*e) : "none", c.shape) << c.text;
  }
  auto nul = Scan("<a z=\"%zz\"/>");
  // The length is given explicitly, since a plain literal would end at the zero byte and compare
  // as empty.
  EXPECT_EQ(nul->GetAttr("z"), std::string(1, '\0'));
}

TEST_F(Markup, ScannerAttributeNamesTakeDoubleByteCharacters) {
  // 0x82 0xA0 (hiragana) belongs to a name; 0xB1 (half-width katakana) ends it.
  auto e = Scan("<a \x82\xA0\x82\xA2=\"1\" k\xB1=\"2\"/>");
  ASSERT_EQ(e->AttrCount(), 2);
  EXPECT_EQ(e->AttrName(0), "\x82\xA0\x82\xA2");
  EXPECT_EQ(e->AttrName(1), "k");
  EXPECT_EQ(e->AttrValue(1), "2");
}

TEST_F(Markup, ScannerCursorStopsAtClosingTagsAndAfterElements) {
  std::string text = "<a/><b/></l><c/>";
  TMarkupCursor cursor{text, 0};
  EXPECT_EQ(ScanElement(cursor)->GetTagName(), "a");
  EXPECT_EQ(ScanElement(cursor)->GetTagName(), "b");
  EXPECT_EQ(ScanElement(cursor), nullptr);
  // The cursor is left on the closing tag, at 8 after two four-byte elements, so the tag is still
  // there for whoever reads the enclosing element.
  EXPECT_EQ(cursor.pos, text.find("</l>"));
}

TEST_F(Markup, ScannerLimitsNesting) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  auto e = Scan(deep);
  int depth = 0;
  // Each unclosed tag nests in the one before, so following first children measures the depth,
  // root included. Child(0) is null on the last element, which ends the loop.
  for (TSGML* at = e.get(); at; at = at->Child(0)) ++depth;
  EXPECT_EQ(depth, kMaxMarkupDepth);
}

TEST_F(Markup, ReaderReadsElementsAndDecodesOnlyLowerCaseEscapes) {
  auto e = Read(
      "text before <page name=\"p%3c1%3e\" title=\"%3C%22%25\" a=\"\"><resinst type=\"string\" "
      "name=\"f\" value=\"v\"/>ignored<x>\r\n<y/></x></page> after");
  // %3C stays as written because its letter is upper case, while %22 and %25 have no letters and
  // are decoded. The empty attribute is kept.
  EXPECT_EQ(Shape(*e), "page{name=p<1>,title=%3C\"%,a=}(resinst{type=string,name=f,value=v} x(y))");
}

TEST_F(Markup, ReaderStrictness) {
  // Blanks around "=" hide the attribute from the element reader.
  EXPECT_EQ(Shape(*Read("<a name = \"x\"/>")), "a");
  EXPECT_EQ(Shape(*Read("<a b=\"1\" b=\"2\" B=\"3\"/>")),
            "a{b=2,B=3}");  // SetAttr moves and replaces
  EXPECT_EQ(Shape(*Read("<a x=\"1\"yy=\"2\"/>")), "a{x=1,yy=2}");
  // A class takes no content, so b does not become its child.
  EXPECT_EQ(Shape(*Read("<class name=\"A\"><b/></class>")), "class{name=A}");
  // The closing tag's name is not compared: the wrong one closes b, and the next closes a.
  EXPECT_EQ(Shape(*Read("<a><b></wrong></a>")), "a(b)");

  const char* errors[][2] = {
      {"", "Tag Error"},    {"plain text", "Tag Error"}, {"<a name=\"x\"", "Tag Error"},
      {"<>", "Tag Error3"}, {"< a/>", "Tag Error3"},     {"</a>", "Tag Error3"},
  };
  for (auto& c : errors) {
    try {
      Read(c[0]);
      ADD_FAILURE() << "no error for " << c[0];
    } catch (const EMarkupError& e) {
      EXPECT_STREQ(e.what(), c[1]) << c[0];
    }
  }
  // Failures above arrive only as exceptions, and the mismatched closing tag raises no message
  // either.
  EXPECT_TRUE(shown.empty());
}

TEST_F(Markup, ReaderShowsAMissingClosingTagAndKeepsWhatItRead) {
  auto e = Read("<a><b/><c/> rest");
  EXPECT_EQ(Shape(*e), "a(b c)");
  ASSERT_EQ(shown.size(), 1u);
  // The message ends with the unread text, whose own leading blank makes the second space.
  EXPECT_EQ(shown[0], "invalid Tag :  rest");

  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  // Too deep a nesting is an error here, whereas the scanner returns a tree cut at the limit.
  EXPECT_THROW(Read(deep), EMarkupError);
}

TEST_F(Markup, Escapes) {
  EXPECT_EQ(EscapeValue("a%b\"c<d>e"), "a%25b%22c%3cd%3ee");
  EXPECT_EQ(UnescapeValue("a%25b%22c%3cd%3ee"), "a%b\"c<d>e");
  EXPECT_EQ(UnescapeValue("%3C%3E%2"), "%3C%3E%2");
  // Decoding %25 first would leave %3c to be decoded again, giving "<".
  EXPECT_EQ(UnescapeValue("%253c"), "%3c");  // decoded in order: %25 last
  // Values that already look like escapes must survive: "%3c" becomes "%253c" and comes back
  // whole. The last one holds a double-byte character whose second byte is a backslash.
  for (std::string v : {"%3c", "100%", "\"quoted\"", "<>", "%%25%", "\x83\x5C%"}) {
    EXPECT_EQ(UnescapeValue(EscapeValue(v)), v) << v;
  }
}

TEST_F(Markup, WriterOutputAndRoundTripsThroughBothReaders) {
  TSGML root("page");
  root.SetAttr("name", "p\"1\"");
  root.SetAttr("empty", "");
  root.SetAttr("v", "50% <b>");
  auto child = std::make_unique<TSGML>("resinst");
  child->SetAttr("type", "string");
  child->SetAttr("value", "a\r\nb");
  auto inner = std::make_unique<TSGML>("list");
  inner->AddChild(std::make_unique<TSGML>("leaf"));
  root.AddChild(std::move(child));
  root.AddChild(std::move(inner));

  std::string text = root.WriteElement(" ");
  // The empty attribute is not written, and line breaks inside a value go out raw. A line end
  // follows an opening tag but not a child, so siblings are parted only by their indent, one blank
  // deeper per level.
  EXPECT_EQ(text,
            " <page name=\"p%221%22\" v=\"50%25 %3cb%3e\">\r\n"
            "  <resinst type=\"string\" value=\"a\r\nb\"/>  <list>\r\n"
            "   <leaf/>  </list> </page>");
  std::string expect = "page{name=p\"1\",v=50% <b>}(resinst{type=string,value=a\r\nb} list(leaf))";
  EXPECT_EQ(Shape(*Scan(text)), expect);
  EXPECT_EQ(Shape(*Read(text)), expect);
  EXPECT_EQ(TSGML("x").WriteElement(""), "<x/>");
}

TEST_F(Markup, WholeFileProblems) {
  const struct {
    const char* text;
    TMarkupProblem problem;
  } cases[] = {
      {"", TMarkupProblem::kEmpty},
      {" \r\n\t", TMarkupProblem::kEmpty},
      {"hello world", TMarkupProblem::kNoElement},
      {"</list>", TMarkupProblem::kNoElement},
      {"<resourcelist name=\"a\">", TMarkupProblem::kIncomplete},
      {"<resourcelist name=\"a\"><param name=\"b\" value=\"c\"/>", TMarkupProblem::kIncomplete},
      {"<list><item name=\"x", TMarkupProblem::kIncomplete},
      {"<list><item name=\"x\"/", TMarkupProblem::kIncomplete},
      {"<list></list", TMarkupProblem::kIncomplete},
      {"<list></list>", TMarkupProblem::kNone},
      {"<item name=\"x\"/>", TMarkupProblem::kNone},
      {"junk before <list><class name=\"A\"></list> and after", TMarkupProblem::kNone},
  };
  for (const auto& c : cases) {
    // Blanks alone count as empty, other text without an opening tag as no element. The unclosed
    // class in the last row is no problem because a class needs no closing tag.
    EXPECT_EQ(FindMarkupProblem(c.text), c.problem) << c.text;
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(Markup, AttributeAccess) {
  TSGML e("a");
  e.AppendAttr("Name", "first");
  // AppendAttr does not look for an existing name, so both entries stay and a lookup finds the
  // earlier one.
  e.AppendAttr("name", "second");
  EXPECT_EQ(e.GetAttr("NAME"), "first");
  EXPECT_TRUE(e.HasAttr("nAmE"));
  EXPECT_EQ(e.GetAttr("missing"), "");
  e.SetAttr("NAME", "third");  // differs in case from both: a new entry
  EXPECT_EQ(e.AttrCount(), 3);
  EXPECT_EQ(e.GetAttr("name"), "first");
  // This matches the first entry exactly, so it is taken out and added at the end. The order
  // becomes name, NAME, Name, and a lookup now meets "second" first.
  e.SetAttr("Name", "moved");
  EXPECT_EQ(e.AttrName(2), "Name");
  EXPECT_EQ(e.GetAttr("name"), "second");
  EXPECT_EQ(e.AttrName(9), "");
  EXPECT_EQ(e.Child(0), nullptr);
}

}  // namespace
}  // namespace lumov
