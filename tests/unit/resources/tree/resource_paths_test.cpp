/*
 * Checks the path functions on plain strings, mostly by tables of input and expected result. Paths
 * may start with a drive or with a single "\", and both count as absolute. Comparisons ignore
 * ASCII case and a trailing separator, and work on whole folder names, not on bare prefixes.
 * Double-byte characters are stepped over as units, so a trail byte equal to "\" never splits a
 * name.
 */
#include "resources/tree/resource_paths.h"

#include <gtest/gtest.h>

namespace lumov {
namespace {

// The folders both paths share are dropped, each folder left in the base becomes "..\", and the
// rest of the path follows. For C:\g\img\a.bmp against C:\g\pages the shared part is C:\g, pages
// gives one "..\", and img\a.bmp is added. Paths with no shared folder, as \tmp\x and \home\b,
// come back unchanged.
TEST(ResourcePaths, MakeRelative) {
  struct Case {
    const char *p, *base, *result;
  } cases[] = {
      {"C:\\g\\img\\a.bmp", "C:\\g\\pages", "..\\img\\a.bmp"},
      {"D:\\x.bmp", "C:\\g", "D:\\x.bmp"},
      {"C:\\g", "C:\\g\\pages", "..\\"},
      {"C:\\g\\pages", "C:\\g\\pages\\", ""},
      {"C:\\G\\Pages\\a.cmml", "c:\\g\\pages", "a.cmml"},
      {"img\\a.bmp", "C:\\g", "img\\a.bmp"},  // already relative
      {"\\home\\a\\x.bmp", "\\home\\b", "..\\a\\x.bmp"},
      {"\\tmp\\x", "\\home\\b", "\\tmp\\x"},
      {"C:\\g\\pagesX\\a", "C:\\g\\pages", "..\\pagesX\\a"},  // a prefix is not a folder
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeRelative(c.p, c.base), c.result) << c.p << " against " << c.base;
  }
}

// Each ".." takes one part off the base and "." is dropped. In the last row C:\g has two parts, so
// the third ".." finds nothing left and the result is just \x. An absolute path ignores the base;
// an empty path or an empty base gives an empty result.
TEST(ResourcePaths, ResolvePath) {
  struct Case {
    const char *p, *base, *result;
  } cases[] = {
      {"..\\img\\a.bmp", "C:\\g\\pages\\", "C:\\g\\img\\a.bmp"},
      {"a.lumov", "C:\\g", "C:\\g\\a.lumov"},
      {".\\a\\.\\b", "C:\\g", "C:\\g\\a\\b"},
      {"D:\\x", "C:\\g", "D:\\x"},
      {"\\home\\x", "C:\\g", "\\home\\x"},
      {"", "C:\\g", ""},
      {"a", "", ""},
      {"a\\", "C:\\g", "C:\\g\\a\\"},  // an empty part appends "\"
      {"files", "\\home\\u\\game\\pages", "\\home\\u\\game\\pages\\files"},
      {"..\\..\\..\\x", "C:\\g", "\\x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolvePath(c.p, c.base), c.result) << c.p << " against " << c.base;
  }
}

TEST(ResourcePaths, FoldersAndComparisons) {
  EXPECT_EQ(ParentDir("C:\\g\\pages"), "C:\\g");
  EXPECT_EQ(ParentDir("C:\\g\\pages\\"), "C:\\g");
  // The parent of a top folder is the bare drive without "\", and the drive itself has no parent.
  EXPECT_EQ(ParentDir("C:\\g"), "C:");
  EXPECT_EQ(ParentDir("C:"), "");
  EXPECT_EQ(ParentDir("name"), "");

  EXPECT_TRUE(IsAbsolutePath("C:\\x"));
  EXPECT_TRUE(IsAbsolutePath("z:\\"));
  EXPECT_TRUE(IsAbsolutePath("\\home"));
  // A drive letter needs the "\" after its colon, and the drive must be a letter.
  EXPECT_FALSE(IsAbsolutePath("C:x"));
  EXPECT_FALSE(IsAbsolutePath("1:\\x"));
  EXPECT_FALSE(IsAbsolutePath(""));
  EXPECT_FALSE(IsAbsolutePath("a\\b"));

  // A folder counts as lying under itself, with or without the trailing "\".
  EXPECT_TRUE(IsUnderDir("C:\\G\\Pages\\a", "c:\\g\\"));
  EXPECT_TRUE(IsUnderDir("C:\\g\\", "C:\\g"));
  EXPECT_FALSE(IsUnderDir("C:\\gx", "C:\\g"));
  EXPECT_FALSE(IsUnderDir("C:\\g", "C:\\g\\pages"));

  EXPECT_TRUE(SamePath("C:\\G\\", "c:\\g"));
  EXPECT_FALSE(SamePath("C:\\g\\a", "C:\\g\\b"));

  EXPECT_EQ(CommonDir("C:\\g\\img", "C:\\g\\pages"), "C:\\g");
  EXPECT_EQ(CommonDir("C:\\g\\pages\\x", "C:\\g\\pages"), "C:\\g\\pages");
  EXPECT_EQ(CommonDir("C:\\g", "C:\\g\\pages"), "C:\\g");
  EXPECT_EQ(CommonDir("C:\\a", "D:\\b"), "");
  EXPECT_EQ(CommonDir("", "C:\\g"), "");

  // Only the last dot goes, and only if it comes after the last separator: the dot in g.d is part
  // of a folder name.
  EXPECT_EQ(BaseName("C:\\g\\title.cmml"), "title");
  EXPECT_EQ(BaseName("a.b.c"), "a.b");
  EXPECT_EQ(BaseName("C:\\g.d\\title"), "title");
  EXPECT_EQ(BaseName("noext"), "noext");
}

TEST(ResourcePaths, DoubleByteNamesKeepTheirTrailBytes) {
  // "ソ" is 0x83 0x5C: its trail byte is the separator byte.
  const std::string so = "\x83\x5C";
  // A byte-wise search for the last "\" would stop inside the character and leave a stray 0x83 on
  // the parent.
  EXPECT_EQ(ParentDir("C:\\g\\" + so), "C:\\g");
  EXPECT_EQ(ParentDir("C:\\g\\" + so + "\\a"), "C:\\g\\" + so);
  EXPECT_EQ(ResolvePath("a", "C:\\" + so), "C:\\" + so + "\\a");  // no trailing "\" taken off
  EXPECT_EQ(BaseName("C:\\" + so + ".txt"), so);
  // The bytes look like folder 0x83 followed by "\a", but 0x83 0x5C is one character and so the
  // name is a different one.
  EXPECT_FALSE(IsUnderDir("C:\\\x83\x5C\x61", "C:\\\x83"));
  // Letters as trail bytes are not folded: 0x83 0x41 and 0x83 0x61 differ.
  EXPECT_FALSE(SamePath("C:\\\x83\x41", "C:\\\x83\x61"));
  EXPECT_TRUE(SamePath("C:\\\x83\x41", "c:\\\x83\x41"));
}

// PathKey has to be equal exactly when SamePath holds, so that keys can stand for paths in a
// lookup. The 16 paths give 256 ordered pairs, which cover each path with itself and both orders.
// Some end in a lead byte with no trail byte.
TEST(ResourcePaths, PathKeysAgreeWithSamePath) {
  const std::string so = "\x83\x5C";  // "ソ": its trail byte is the separator byte
  const std::string paths[] = {
      "C:\\G\\",      "c:\\g",        "C:\\g\\a",     "C:\\g\\A\\",
      "C:\\g\\b",     "C:\\" + so,    "c:\\" + so,    "C:\\" + so + "\\",
      "C:\\\x83\x41", "C:\\\x83\x61", "c:\\\x83\x41", "",
      "\\",           "\\\\",         "a\x83",        "A\x83",
  };
  for (const std::string& a : paths) {
    for (const std::string& b : paths) {
      EXPECT_EQ(SamePath(a, b), PathKey(a) == PathKey(b)) << a << " / " << b;
    }
  }
  // The loop only proves that the two functions agree; these fixed answers catch both being wrong
  // in the same way.
  EXPECT_TRUE(SamePath("C:\\" + so, "c:\\" + so + "\\"));
  EXPECT_FALSE(SamePath("C:\\" + so, "C:\\\x83"));
}

}  // namespace
}  // namespace lumov
