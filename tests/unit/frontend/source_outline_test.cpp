/*
 * Reads a small class source into an outline and checks what is collected: the superclass, the
 * members with their docs, parameters and locals, and the fields and globals that get assigned.
 * Offsets in the outline index the same source string, so the checks find their places with substr
 * and find instead of fixed numbers.
 */
#include "frontend/source_outline.h"

#include <gtest/gtest.h>

namespace lumov::testing {
namespace {

// The blank lines and the order matter here: the comment lines directly above the constructor
// become its doc, and the statement after step belongs to no member.
const char* const kSource =
    "// A walker.\n"
    "extends classes.scr.Sprite;\n"
    "\n"
    "// rnd(n): a random number.\n"
    "native rnd;\n"
    "\n"
    "// Makes a walker.\n"
    "// At (sx, sy).\n"
    "constructor Walker(sx, sy) {\n"
    "  var j;\n"
    "  j = new JoyStick(0);\n"
    "  pad = new JoyStick(1);\n"
    "  speed = 2;\n"
    "  $walker = this;\n"
    "}\n"
    "\n"
    "function step() {\n"
    "  x += speed;\n"
    "  other.y = 1;\n"
    "  this.z = 2;\n"
    "}\n"
    "count = 0;\n";

TEST(SourceOutline, ReadsTheMembersFieldsAndDocsOfAClass) {
  std::string source = kSource;
  TSourceOutline o = ReadSourceOutline(source);
  EXPECT_TRUE(o.hasExtends);
  EXPECT_EQ(o.superclass, "classes.scr.Sprite");
  EXPECT_EQ(source.substr(o.superclassOffset, 7), "classes");

  ASSERT_EQ(o.members.size(), 3u);
  EXPECT_EQ(o.members[0].kind, TOutlineMember::TKind::kNative);
  EXPECT_EQ(o.members[0].name, "rnd");
  EXPECT_EQ(o.members[0].doc, std::vector<std::string>{"rnd(n): a random number."});
  const TOutlineMember& ctor = o.members[1];
  EXPECT_EQ(ctor.kind, TOutlineMember::TKind::kConstructor);
  EXPECT_EQ(ctor.params, (std::vector<std::string>{"sx", "sy"}));
  EXPECT_EQ(ctor.locals, std::vector<std::string>{"j"});
  EXPECT_EQ(ctor.doc, (std::vector<std::string>{"Makes a walker.", "At (sx, sy)."}));
  EXPECT_EQ(source.substr(ctor.nameOffset, 6), "Walker");
  // The end of a member is one past its closing brace.
  EXPECT_EQ(source[ctor.end - 1], '}');
  EXPECT_EQ(o.members[2].name, "step");
  EXPECT_TRUE(o.members[2].doc.empty());  // a blank line stands between

  // Fields: what the class assigns, not locals, parameters, globals or
  // members of other objects; the class a field is given by new is kept.
  std::vector<std::string> fields;
  for (const TOutlineField& f : o.fields) fields.push_back(f.name);
  // The order is that of the first assignment in the source. The compound x += speed counts as an
  // assignment, and this.z is listed as plain z.
  EXPECT_EQ(fields, (std::vector<std::string>{"pad", "speed", "x", "z", "count"}));
  EXPECT_EQ(o.fields[0].assignedClass, "JoyStick");
  ASSERT_EQ(o.globals.size(), 1u);
  EXPECT_EQ(o.globals[0].name, "$walker");
  EXPECT_EQ(o.globals[0].assignedClass, "this");

  // The result is the address of the element inside o.members, so it is valid only as long as that
  // vector is alive and unchanged.
  EXPECT_EQ(o.MemberAt(source.find("speed = 2")), &o.members[1]);
  EXPECT_EQ(o.MemberAt(source.find("count = 0")), nullptr);
}

TEST(SourceOutline, AnUnfinishedSourceStillHasAnOutline) {
  // The parameter list of a never closes and its body breaks off after "q =", yet b must start a
  // member of its own and q must still fall inside a.
  std::string source = "extends Object;\nfunction a(p {\n  q = \nfunction b() {}\n";
  TSourceOutline o = ReadSourceOutline(source);
  ASSERT_EQ(o.members.size(), 2u);
  EXPECT_EQ(o.members[0].name, "a");
  EXPECT_EQ(o.members[1].name, "b");
  EXPECT_EQ(o.MemberAt(source.find("q =")), &o.members[0]);
}

}  // namespace
}  // namespace lumov::testing
