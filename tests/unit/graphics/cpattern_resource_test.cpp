// Pattern resources: markup round trip, the numbers their globals get, the
// reloading at boot and page load, and the missing-picture replacement.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/graphics_natives.h"
#include "graphics/pattern.h"
#include "graphics/pattern_resource.h"
#include "platform/fs/host_fs.h"
#include "render/canvas.h"
#include "render/image_codec.h"
#include "resources/markup/markup.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "support/test_host.h"
#include "unit/render/render_test_support.h"

namespace lumov::testing {
namespace {

std::vector<std::string> gBoxes;
std::vector<std::string> gLines;
int gCuts = 0;

// A picture of n framed 4 x 4 patterns in a row, black frames on white.
void WritePicture(const std::string& hostPath, int n) {
  auto s = TSurface::Create(n * 8 + 2, 8);
  s->Fill(0xFFFFFF);
  for (int i = 0; i < n; ++i) {
    const int x0 = 1 + 8 * i;
    FillRect(*s, {x0, 1, x0 + 6, 7}, 0);
    FillRect(*s, {x0 + 1, 2, x0 + 5, 6}, 0xFFFFFF);
  }
  WriteBytes(hostPath, EncodeBmp24(*s, s->Bounds()));
}

// The source tree's own folder: it holds kernel/images/404.bmp.
std::string SourceHome() {
  return KernelPathFromHost(
      std::filesystem::weakly_canonical(std::string(LUMOV_TEST_DATA) + "/..").string());
}

class CPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallGraphicsKernelHooks();
    PatternList().Truncate(0);
    gBoxes.clear();
    gLines.clear();
    gCuts = 0;
    UseTestHost().onBox = [](std::string_view t) { gBoxes.emplace_back(t); };
    UseTestHost().onLine = [](std::string_view t) { gLines.emplace_back(t); };
    UseTestHost().onStatus = [](std::string_view) { ++gCuts; };
    SetPatternHomeDir(SourceHome());
  }
  void TearDown() override {
    SetRootResource(nullptr);
    root_.reset();
    PatternList().Truncate(0);
    ResetTestHost();
    ResetTestHost();
    SetPatternHomeDir("");
    SetResourceBaseDir("");
  }

  // A root with usrglobal and the kernel's patterns list, read from markup
  // whose relative sources resolve in dir (a host folder).
  void MakeRoot(const std::string& dir, const std::string& kernelPatterns) {
    base_ = KernelPathFromHost(dir);
    root_ = ParseResource(
        "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\">"
        "</resourcelist><resourcelist name=\"patterns\">" +
            kernelPatterns + "</resourcelist></resourcelist>",
        base_);
    ASSERT_NE(root_, nullptr);
    SetRootResource(root_.get());
  }
  // Attaches a page as usr, its patterns list holding the given markup.
  void AttachPage(const std::string& patterns) {
    if (TResource* old = root_->FindChild("usr")) root_->Remove(old);
    auto page = ParseResource("<resourcelist name=\"usr\"><resourcelist name=\"patterns\">" +
                                  patterns + "</resourcelist></resourcelist>",
                              base_);
    ASSERT_NE(page, nullptr);
    root_->Add(std::move(page));
  }
  std::string Global(const std::string& name) {
    TResource* g = root_->Lookup(name);
    return g && g->ValueRef() ? ValueToText(*g->ValueRef()) : "<none>";
  }

  std::string base_;
  std::unique_ptr<TResource> root_;
};

TEST_F(CPatternTest, MarkupReadsResolvesAndWritesBackRelative) {
  auto r = ParseResource("<cpattern name=\"$pat_chars\" src=\"img\\chars.bmp\">", "\\game\\page");
  auto* pattern = dynamic_cast<TCPat*>(r.get());
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->Name(), "$pat_chars");
  EXPECT_EQ(pattern->Src(), "\\game\\page\\img\\chars.bmp");
  SetResourceBaseDir("\\game\\page");
  std::vector<std::string> lines;
  pattern->SaveTo(lines, "   ");  // written without indent
  EXPECT_EQ(lines,
            std::vector<std::string>{"<cpattern name=\"$pat_chars\" src=\"img\\chars.bmp\"/>"});
  // Read back from what it wrote, and again relative to another folder.
  auto again = ParseResource(lines[0], "\\game\\page");
  EXPECT_EQ(again->Src(), pattern->Src());
  SetResourceBaseDir("\\game\\other");
  lines.clear();
  pattern->SaveTo(lines, "");
  EXPECT_EQ(lines, std::vector<std::string>{
                       "<cpattern name=\"$pat_chars\" src=\"..\\page\\img\\chars.bmp\"/>"});
  // Attribute text is escaped.
  pattern->SetName("$a\"b");
  lines.clear();
  pattern->SaveTo(lines, "");
  EXPECT_EQ(lines[0].find("name=\"$a%22b\""), 10u);
}

TEST_F(CPatternTest, GlobalsNumberThePicturesAfterTheKernelsPatterns) {
  const std::string dir = ScratchDir("cpattern-numbers");
  WritePicture(dir + "/kernel.bmp", 2);
  WritePicture(dir + "/four.bmp", 4);
  WritePicture(dir + "/six.bmp", 6);
  // Boot: the kernel's patterns load with the tree; without a page, the
  // kernel count is taken and nothing is reloaded.
  MakeRoot(dir, "<cpattern name=\"$pat_kernel\" src=\"kernel.bmp\"/>");
  root_->Initialize();
  LoadKernelPatterns();
  EXPECT_EQ(KernelPatternCount(), 2);
  EXPECT_EQ(Global("$pat_kernel"), "0");
  EXPECT_EQ(PatternList().Entries(), 1u);

  AttachPage(
      "<cpattern name=\"$pat_four\" src=\"four.bmp\"/>"
      "<cpattern name=\"$pat_six\" src=\"SIX.BMP\"/>");  // any case finds the file
  EXPECT_TRUE(LoadPagePatterns());
  EXPECT_EQ(Global("$pat_kernel"), "0");
  EXPECT_EQ(Global("$pat_four"), "2");
  EXPECT_EQ(Global("$pat_six"), "6");
  EXPECT_EQ(PatternList().Count(), 12);
  EXPECT_EQ(PatternList().Entries(), 3u);
  EXPECT_EQ(gCuts, 3);

  // Loading the page again, or reloading, cuts nothing anew and piles
  // nothing up.
  EXPECT_TRUE(LoadPagePatterns());
  ReloadAllPatterns();
  EXPECT_EQ(PatternList().Entries(), 3u);
  EXPECT_EQ(Global("$pat_six"), "6");
  EXPECT_EQ(gCuts, 3);

  // Two resources naming one picture share its cut but get two ranges.
  AttachPage(
      "<cpattern name=\"$pat_a\" src=\"six.bmp\"/>"
      "<cpattern name=\"$pat_b\" src=\"six.bmp\"/>");
  EXPECT_TRUE(LoadPagePatterns());
  EXPECT_EQ(Global("$pat_a"), "2");
  EXPECT_EQ(Global("$pat_b"), "8");
  EXPECT_EQ(PatternList().Entry(1), PatternList().Entry(2));

  // A page without patterns leaves the kernel's alone.
  AttachPage("");
  root_->FindChild("usr")->Remove(root_->FindChild("usr")->FindChild("patterns"));
  EXPECT_FALSE(LoadPagePatterns());
  EXPECT_EQ(PatternList().Count(), 2);
  EXPECT_EQ(PatternList().Entries(), 1u);
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(CPatternTest, OnlyDollarNamesAreWrittenAsGlobals) {
  const std::string dir = ScratchDir("cpattern-names");
  WritePicture(dir + "/two.bmp", 2);
  MakeRoot(dir,
           "<cpattern name=\"plain\" src=\"two.bmp\"/>"
           "<cpattern name=\"$a.b\" src=\"two.bmp\"/>"
           "<cpattern name=\"$ok\" src=\"two.bmp\"/>");
  root_->Initialize();
  EXPECT_EQ(static_cast<TResourceList*>(root_->FindChild("usrglobal"))->Count(), 1);
  EXPECT_EQ(Global("$ok"), "4");
  EXPECT_EQ(PatternList().Count(), 6);
}

TEST_F(CPatternTest, AMissingPictureIsReportedAndReplacedByThe404Picture) {
  const std::string dir = ScratchDir("cpattern-404");
  WritePicture(dir + "/one.bmp", 1);
  MakeRoot(dir,
           "<cpattern name=\"$pat_gone\" src=\"gone.png\"/>"
           "<cpattern name=\"$pat_one\" src=\"one.bmp\"/>");
  root_->Initialize();
  // The file is named by its host path, as a person finds it.
  const std::string message =
      HostPathText(base_ + "\\gone.png") + CatalogueText(": No such bmp/png file.");
  EXPECT_EQ(gBoxes, std::vector<std::string>{message});  // the box also logs it
  // The kernel's 404 picture is one pattern, and no "fail to q".
  EXPECT_EQ(Global("$pat_gone"), "0");
  EXPECT_EQ(Global("$pat_one"), "1");
  const auto size = PatternList().Size(0);
  EXPECT_EQ(size.width, 36);
  EXPECT_EQ(size.height, 20);
  EXPECT_EQ(PatternList().Count(), 2);
  EXPECT_TRUE(gLines.empty());
}

TEST_F(CPatternTest, PicturesThatCannotBeLoadedFailTheInitialization) {
  const std::string dir = ScratchDir("cpattern-fail");
  WriteBytes(dir + "/broken.bmp", "BM, but nothing after it");
  MakeRoot(dir, "<cpattern name=\"$pat_broken\" src=\"broken.bmp\"/>");
  EXPECT_THROW(root_->Initialize(), EResourceError);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_NE(gBoxes[0].find("broken.bmp"), std::string::npos);

  // Without the 404 picture a missing file fails as well.
  gBoxes.clear();
  SetPatternHomeDir(KernelPathFromHost(dir));
  MakeRoot(dir, "<cpattern name=\"$pat_gone\" src=\"gone.bmp\"/>");
  EXPECT_THROW(root_->Initialize(), EResourceError);
  ASSERT_EQ(gBoxes.size(), 2u);
  EXPECT_NE(gBoxes[1].find("404.bmp"), std::string::npos);
  EXPECT_EQ(PatternList().Count(), 0);
}

}  // namespace
}  // namespace lumov::testing
