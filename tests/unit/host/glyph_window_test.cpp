// The glyph window's commands on a page's pattern resources.
#include "host/ui/glyph_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "graphics/pattern_resource.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

TEST(GlyphWindow, ProposesANameFromTheFileAndChecksGlobalNames) {
  // The proposal takes the part after the last backslash, cuts it at its last dot, drops
  // characters a name can't hold and puts $pat_ in front: tiles.v2.png becomes tiles.v2, then
  // $pat_tilesv2.
  struct TCase {
    const char* file;
    const char* name;
  } cases[] = {
      {"C:\\game\\hero-1.bmp", "$pat_hero1"},
      {"tiles.v2.png", "$pat_tilesv2"},
      {"\\x\\my pic_A.bmp", "$pat_mypic_A"},
      {"noext", "$pat_noext"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ProposedPatternName(c.file), c.name) << c.file;

  EXPECT_TRUE(ValidGlobalName("$pat_1"));
  EXPECT_TRUE(ValidGlobalName("$"));
  EXPECT_TRUE(ValidGlobalName("$\x83\x4c\x83\x83"));  // two two-byte characters
  EXPECT_FALSE(ValidGlobalName("pat"));
  EXPECT_FALSE(ValidGlobalName("$a-b"));
  EXPECT_FALSE(ValidGlobalName("$a b"));
  EXPECT_FALSE(ValidGlobalName("$\x83"));  // a lead byte without its trail byte
}

class GlyphWindowTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at once in separate folders.
    dir = std::filesystem::temp_directory_path() / ("glyph-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "page");
    std::ofstream(dir / "page" / "hero.bmp") << "BM";
    std::ofstream(dir / "outside.bmp") << "BM";
    page = KernelPathFromHost((dir / "page").string());
    SetResourceBaseDir(page);
    RegisterPatternResourceKind();
    root = ParseResource(
        "<resourcelist name=\"root\"><resourcelist name=\"usr\">"
        "<resourcelist name=\"patterns\"></resourcelist></resourcelist></resourcelist>",
        page);
    ASSERT_TRUE(root);
    SetRootResource(root.get());
  }
  void TearDown() override {
    // The global was given a bare pointer to the tree, so it is cleared before the tree is freed.
    SetRootResource(nullptr);
    root.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::string page;
  std::unique_ptr<TResource> root;
};

TEST_F(GlyphWindowTree, AddsListsAndDeletesPatternResources) {
  TGlyphWindow w;
  w.Refresh();
  EXPECT_TRUE(w.rows.empty());
  w.file = "hero.bmp";
  // FileChanged only fills in the name; the row appears with Add, which returns an empty string
  // and empties both fields on success, or returns a message when it refuses.
  w.FileChanged();
  EXPECT_EQ(w.name, "$pat_hero");
  EXPECT_EQ(w.Add(), "");
  ASSERT_EQ(w.rows.size(), 1u);
  EXPECT_EQ(w.rows[0].name, "$pat_hero");
  EXPECT_TRUE(w.file.empty());
  EXPECT_TRUE(w.name.empty());

  // The same name again, and a name that is no global's.
  w.file = "hero.bmp";
  w.name = "$pat_hero";
  EXPECT_EQ(w.Add(), "$pat_hero already exists.");
  w.name = "pat";
  EXPECT_EQ(w.Add(), "pat: Invalid name.");

  // A picture from outside the page's folder is copied into it.
  w.file = KernelPathFromHost((dir / "outside.bmp").string());
  w.name = "$pat_out";
  EXPECT_EQ(w.Add(), "");
  EXPECT_TRUE(std::filesystem::exists(dir / "page" / "outside.bmp"));
  // The two refused adds left no row behind, so the list holds $pat_hero and $pat_out.
  EXPECT_EQ(w.rows.size(), 2u);

  // A click copies the row's name into the name field, and Delete goes by that field, not by the
  // clicked row. A name that isn't in the list comes back as the error text.
  w.RowClicked(0);
  EXPECT_EQ(w.name, "$pat_hero");
  EXPECT_EQ(w.Delete(), "");
  EXPECT_EQ(w.rows.size(), 1u);
  w.name = "$nothing";
  EXPECT_EQ(w.Delete(), "$nothing");
}

}  // namespace
}  // namespace lumov
