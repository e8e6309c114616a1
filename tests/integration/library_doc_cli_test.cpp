// docs/library.md is what `lumov-dev doc kernel docs/library.md` makes from
// the doc comments of the kernel library.
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

// The fixtures lie three folders below the source folder, so the path climbs back up from them.
std::string SourceDir() {
  return std::string(LUMOV_FIXTURES) + "/../../..";
}

TEST(LibraryDoc, TheCommittedReferenceIsWhatTheDocCommandMakes) {
  // Without a second path the command prints the reference instead of writing it to a file.
  auto r = RunLumovDev({"doc", SourceDir() + "/kernel"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string committed = ReadFile(SourceDir() + "/docs/library.md");
  // A plain truth check keeps a mismatch from printing both texts in full; the hint below is shown
  // instead.
  EXPECT_TRUE(r.out == committed)
      << "docs/library.md is out of date: run `build/lumov-dev doc kernel docs/library.md` "
         "in the source folder";
}

TEST(LibraryDoc, WritesTheFileItIsGivenAndFailsClearlyWithoutAKernel) {
  std::string dir = MakeScratchDir("library-doc");
  auto made = RunLumovDev({"doc", SourceDir() + "/kernel", dir + "/library.md"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  std::string text = ReadFile(dir + "/library.md");
  // The line end in each heading keeps a longer one, such as "## Character", from matching "##
  // Char".
  for (const char* heading : {"## Char\n", "## Sprite\n", "## SoundEffect\n", "## Page\n"}) {
    EXPECT_NE(text.find(heading), std::string::npos) << heading;
  }
  auto missing = RunLumovDev({"doc", dir + "/nowhere"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("resource.lumovres"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace lumov::testing
