/*
 * Runs Perl-style match, substitute and split expressions, written as whole strings with
 * delimiters and flags, through TBRegExp2 and compares the outcome with fixed results. A match
 * leaves its groups and the surrounding text in the object, so the accessors are read after the
 * call that filled them. Table rows get a fresh object each, which keeps one row's state out of
 * the next. The last test reuses one object for thousands of expressions instead.
 */
#include <gtest/gtest.h>

#include "platform/regex/regexp.h"

namespace lumov {
namespace {

TEST(RegExp, MatchKeepsGroupsAndTheTextAround) {
  TBRegExp2 re;
  ASSERT_TRUE(re.Match("/^([^=]+)=(.+)$/", "env:statusBar=0"));
  // The whole match counts as group 0, so two pairs of parentheses give three.
  ASSERT_EQ(re.GroupCount(), 3);
  EXPECT_EQ(re.Group(0), "env:statusBar=0");
  EXPECT_EQ(re.Group(1), "env:statusBar");
  EXPECT_EQ(re.Group(2), "0");
  // An index past the last group yields an empty string, not an error.
  EXPECT_EQ(re.Group(7), "");

  // A second match on the same object replaces the first one's groups. The optional x is absent
  // here, so group 1 takes no part while group 2 holds "c".
  ASSERT_TRUE(re.Match("/b(x)?(c)/", "abcd"));
  // Group(1) is empty for an unset group as well as for an empty match; only GroupMatched tells
  // them apart.
  EXPECT_FALSE(re.GroupMatched(1));
  EXPECT_EQ(re.Group(1), "");
  EXPECT_TRUE(re.GroupMatched(2));
  EXPECT_EQ(re.Before(), "a");
  EXPECT_EQ(re.After(), "d");
}

TEST(RegExp, MatchForms) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"/abc/", "xxabcxx", true},  {"/ABC/i", "xxabcxx", true},
      {"/ABC/", "xxabcxx", false}, {"m#a/b#", "a/b", true},
      {"m{a{2}}", "xaax", true},   {"/a\\/b/", "a/b", true},
      {"/^b/m", "a\nb", true},     {"/^b/", "a\nb", false},
      {"/a.b/s", "a\nb", true},    {"/a.b/", "a\nb", false},
      {"/ a b /x", "ab", true},    {"/\\_([0-9][0-9]*)$/", "enemy_10", true},
      {"/x*/", "", false},  // an empty text never matches
      {"/\\/>$/", "<a/>", true},   {"/^[a-zA-Z]\\:\\\\/", "C:\\g", true},
  };
  for (const auto& c : cases) {
    TBRegExp2 re;
    EXPECT_EQ(re.Match(c.pattern, c.text), c.matches) << c.pattern << " on " << c.text;
  }
}

TEST(RegExp, DoubleByteTrailBytesAreNotSyntax) {
  // 0x95 0x5C is one character whose trail byte is a backslash; 0x83 0x7C has
  // "|" as its trail byte.
  std::string hyou = "\x95\x5C";
  std::string pipeChar = "\x83\x7C";
  TBRegExp2 re;
  // Read byte by byte, the 0x5C would escape the closing slash and leave the expression without an
  // end.
  EXPECT_TRUE(re.Match("/" + hyou + "/", "a" + hyou + "b"));
  EXPECT_EQ(re.After(), "b");
  EXPECT_TRUE(re.Match("/^" + pipeChar + "$/", pipeChar));
  // Taken as an alternation, the pattern would match a lone 0x83, so this must fail.
  EXPECT_FALSE(re.Match("/^" + pipeChar + "$/", "\x83"));
  std::string text = "x" + hyou + "y";
  EXPECT_EQ(re.Substitute("s/" + hyou + "/-/", text), 1);
  EXPECT_EQ(text, "x-y");
  // The delimiter scan steps over double-byte characters too: "\x81/" is
  // one character, not the end of the expression.
  EXPECT_TRUE(re.Match("/\x81/b/", "\x81/b"));
}

TEST(RegExp, Substitutions) {
  // An empty match also counts under g: "axb" with x* gives a dash before a, one for x, one before
  // b and one at the end. Braces in ${2}0 keep the digit out of the group number, and an unset
  // group inserts nothing.
  struct Case {
    const char* pattern;
    const char* text;
    const char* result;
  } cases[] = {
      {"s/\\.[^.]*$//", "title.cmml", "title"},
      {"s/\\.[^.]*$//", "a.b.c", "a.b"},
      {"s/\\.[^.]*$//", "noext", "noext"},
      {"s/\\.\\./@/g", "..\\..\\Usr", "@\\@\\Usr"},
      {"s/[^@a-zA-Z0-9_]//g", "@\\Usr\\title.cmml", "@Usrtitlecmml"},
      {"s/\\_[0-9][0-9]*$//", "$page_title_12", "$page_title"},
      {"s/(\\w+)=(\\w+)/$2=$1/", "a=b", "b=a"},
      {"s/(\\w+)=(\\w+)/${2}0\\1/", "a=b", "b0a"},
      {"s/b/[$&]/g", "abcb", "a[b]c[b]"},
      {"s/x*/-/g", "abc", "-a-b-c-"},
      {"s/x*/-/g", "axb", "-a--b-"},
      {"s/a/\\$1\\/\\n/", "a", "$1/\n"},
      {"s/A/b/gi", "aAa", "bbb"},
      {"s{a}{b}g", "aa", "bb"},
      {"s/(a)|(b)/[$2]/g", "ab", "[][b]"},
      {"s/\\\\$//", "dir\\", "dir"},
  };
  for (const auto& c : cases) {
    TBRegExp2 re;
    std::string text = c.text;
    re.Substitute(c.pattern, text);
    EXPECT_EQ(text, c.result) << c.pattern << " on " << c.text;
  }
  TBRegExp2 re;
  std::string empty;
  // The anchor alone could match here, but an empty text is left as it is.
  EXPECT_EQ(re.Substitute("s/^/x/", empty), 0);
  EXPECT_EQ(empty, "");
  std::string text = "aaa";
  EXPECT_EQ(re.Substitute("s/a/b/g", text), 3);
  EXPECT_EQ(re.Substitute("s/z/b/g", text), 0);
  EXPECT_EQ(text, "bbb");
}

TEST(RegExp, SplitFollowsPerl) {
  using V = std::vector<std::string>;
  // Limit 0 drops trailing empty fields, a negative limit keeps them, and a positive one caps the
  // number of fields, the last taking the rest. Captured separators become fields too, an unset
  // group giving an empty one.
  struct Case {
    const char* pattern;
    const char* text;
    int limit;
    V fields;
  } cases[] = {
      {"/,/", "a,b,c", 0, {"a", "b", "c"}},
      {"/,/", "a,b,c,,,", 0, {"a", "b", "c"}},
      {"/,/", "a,b,c,,,", -1, {"a", "b", "c", "", "", ""}},
      {"/,/", ",a", 0, {"", "a"}},
      {"/,/", "a,b,c", 2, {"a", "b,c"}},
      {"/,/", "a,b,c", 1, {"a,b,c"}},
      {"/,/", ",,,", 0, {}},
      {"//", "abc", 0, {"a", "b", "c"}},
      {"//", " abc", -1, {" ", "a", "b", "c", ""}},
      {"/ /", " abc", 0, {"", "abc"}},
      {"/,?/", "a,b", 0, {"a", "b"}},
      {"/(,)/", "a,b", 0, {"a", ",", "b"}},
      {"/(-)|(,)/", "a,b", 0, {"a", "", ",", "b"}},
      {"/^/", "a\nb\n", 0, {"a\n", "b\n"}},
      {"/\\s+/", "a  b\tc", 0, {"a", "b", "c"}},
      {"/,/", "", 0, {}},
  };
  for (const auto& c : cases) {
    TBRegExp2 re;
    EXPECT_EQ(re.Split(c.pattern, c.text, c.limit), c.fields)
        << c.pattern << " on '" << c.text << "' limit " << c.limit;
  }
}

TEST(RegExp, MalformedPatternsAreErrors) {
  const char* bad[] = {"abc", "/abc", "s/a/b", "/(/", "/a/q", "", "/[a-/", "s{a}", "m"};
  for (const char* p : bad) {
    TBRegExp2 re;
    std::string text = "abc";
    EXPECT_THROW(
        {
          re.Match(p, "abc");
          re.Substitute(p, text);
        },
        ERegexError)
        << p;
  }
  TBRegExp2 re;
  std::string text = "abc";
  // Match and Split take only the match form and Substitute only the s form.
  EXPECT_THROW(re.Match("s/a/b/", "abc"), ERegexError);
  EXPECT_THROW(re.Substitute("/a/", text), ERegexError);
  EXPECT_THROW(re.Split("s/a/b/", "abc"), ERegexError);
  // Catastrophic backtracking ends in an error (the engine's match limit), not a hang.
  std::string runaway = std::string(40, 'a') + "!";
  // The final "!" rules out a match, so the engine would have to try every way of dividing the
  // forty letters among the nested repeats.
  EXPECT_THROW(re.Match("/^(\\w+\\s?)*$/", runaway), ERegexError);
}

TEST(RegExp, CompiledPatternsStayUsableAcrossManyPatterns) {
  TBRegExp2 re;
  for (int i = 0; i < 2000; ++i) {
    std::string n = std::to_string(i);
    // The anchors let each expression match its own number only, so a mixed-up compiled pattern
    // would fail here.
    ASSERT_TRUE(re.Match("/^" + n + "$/", n));
  }
  EXPECT_TRUE(re.Match("/^0$/", "0"));
}

}  // namespace
}  // namespace lumov
