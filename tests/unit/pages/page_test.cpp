// Pages: loading (the project of the page's folder, merged classes, the
// declared screen globals, aliasing), fingerprints and getPageHashCode.
#include "resources/classes/class_alias.h"
#include "resources/files/file_fingerprint.h"
#include "unit/pages/project_page_fixture.h"

namespace lumov::testing {
namespace {

// This page has no pattern list, while the other has an empty one. Both declare a class Shared
// with different sources, so the source path tells which page's class ended up in the project.
const char* kPageA =
    "<resourcelist name=\"a\">\r\n"
    " <resourcelist name=\"classes\"><class name=\"Hero\" src=\"Hero.lumov\"/>"
    "<class name=\"Shared\" src=\"SharedA.lumov\"/></resourcelist>\r\n"
    " <resourcelist name=\"sounds\"><param name=\"beep\" value=\"1\"/></resourcelist>\r\n"
    "</resourcelist>\r\n";
const char* kPageB =
    "<resourcelist name=\"b\">\r\n"
    " <resourcelist name=\"classes\"><class name=\"Shared\" src=\"SharedB.lumov\"/>"
    "</resourcelist>\r\n"
    " <resourcelist name=\"patterns\"></resourcelist>\r\n"
    "</resourcelist>\r\n";

class PageTest : public ProjectPageTest {
 protected:
  // The class sources go into both folders, so either page can be loaded from wherever a test puts
  // it. Giving one folder twice just writes the same files again.
  void WritePages(const std::string& folderA, const std::string& folderB) {
    Write(folderA + "/a.cmml", kPageA);
    Write(folderB + "/b.cmml", kPageB);
    for (const std::string& folder : {folderA, folderB}) {
      for (const char* f : {"/Hero.lumov", "/SharedA.lumov", "/SharedB.lumov"}) {
        Write(folder + f, "x");
      }
    }
  }
};

TEST_F(PageTest, LoadingMergesClassesIntoTheProjectAndDeclaresTheScreenGlobals) {
  WritePages("g", "g");
  EXPECT_EQ(PageHashCode(), 0);  // no page yet

  // The result is false although the page was loaded, as the state checked next shows.
  EXPECT_FALSE(LoadPage(K("g/a.cmml")));  // no patterns
  EXPECT_TRUE(PageState().pageCompiled);
  EXPECT_FALSE(PageState().projectJustOpened);
  EXPECT_TRUE(SamePath(PageState().currentPageFile, K("g/a.cmml")));
  EXPECT_TRUE(SamePath(ResourceBaseDir(), K("g")));
  EXPECT_TRUE(SamePath(PrjManager().ProjectFile(), K("g/default.lumovprj")));
  // The name comes from the file name: a.cmml gives $page_a.
  EXPECT_EQ(PrjManager().CurrentPageName(), "$page_a");
  auto* hero = dynamic_cast<TRTTI*>(At("project.classes.Hero"));
  ASSERT_TRUE(hero);
  EXPECT_TRUE(hero->compiled);
  // Short names find the project's copies, never the page's own classes.
  EXPECT_EQ(AliasGet("Hero"), hero);
  // The page's own Hero exists as well, but only the project's copy holds the short name.
  EXPECT_FALSE(dynamic_cast<TRTTI*>(At("usr.classes.Hero"))->Aliased());
  EXPECT_TRUE(At("project.sounds.beep"));
  EXPECT_TRUE(At("usr.global.$screenWidth"));
  EXPECT_TRUE(At("usr.global.$screenHeight"));
  EXPECT_EQ(PageHashCode(), FileFingerprint(K("g/a.cmml")));
  EXPECT_NE(PageHashCode(), 0);

  // A second page of the folder keeps the project and its copies: Shared
  // stays the first page's class.
  TResource* project = At("project");
  LoadPage(K("g/b.cmml"));
  EXPECT_EQ(At("project"), project);
  EXPECT_EQ(At("project.classes.Hero"), hero);
  // The project already had a Shared, so the second page's class of that name did not replace it.
  EXPECT_TRUE(SamePath(At("project.classes.Shared")->Src(), K("g/SharedA.lumov")));
  EXPECT_EQ(At("usr")->Name(), "usr");
  // The usr tree now belongs to the second page, which declares no Hero. The class lives on only
  // in the project.
  EXPECT_EQ(At("usr.classes.Hero"), nullptr);
  EXPECT_EQ(PrjManager().CurrentPageName(), "$page_b");
  // An empty pattern list initializes nothing.
  EXPECT_FALSE(LoadPage(K("g/b.cmml")));
}

TEST_F(PageTest, APageInAnotherFolderReplacesTheProject) {
  WritePages("g", "h");
  LoadPage(K("g/a.cmml"));
  ASSERT_TRUE(At("project.classes.Hero"));
  LoadPage(K("h/b.cmml"));
  EXPECT_TRUE(SamePath(PrjManager().ProjectFile(), K("h/default.lumovprj")));
  // The project went with its folder. Only Shared, which the new page declares, is merged into the
  // new one.
  EXPECT_EQ(At("project.classes.Hero"), nullptr);
  EXPECT_TRUE(At("project.classes.Shared"));
}

TEST_F(PageTest, AMissingPageChangesNothing) {
  WritePages("g", "g");
  LoadPage(K("g/a.cmml"));
  TResource* usr = At("usr");
  EXPECT_FALSE(LoadPage(K("g/gone.cmml")));
  EXPECT_TRUE(Shown("gone.cmml does not exist."));
  // The same pointer as before shows that the old tree was kept and not rebuilt.
  EXPECT_EQ(At("usr"), usr);
  EXPECT_TRUE(SamePath(PageState().currentPageFile, K("g/a.cmml")));
}

// A plain sum of bytes would fail here: "ab" and "ba" both add up to 195, and one or two zero
// bytes both add up to 0.
TEST_F(PageTest, FingerprintsDependOnEveryByteAndItsPlace) {
  EXPECT_NE(BytesFingerprint("ab"), BytesFingerprint("ba"));
  EXPECT_NE(BytesFingerprint("abc"), BytesFingerprint("abd"));
  EXPECT_NE(BytesFingerprint(std::string(1, '\0')), BytesFingerprint(std::string(2, '\0')));
  EXPECT_EQ(BytesFingerprint("same text"), BytesFingerprint("same text"));
  Write("f/a.txt", "alpha");
  Write("f/lib.dll", "code");
  Write("f/lib.DLL", "code");
  EXPECT_EQ(FileFingerprint(K("f/a.txt")), BytesFingerprint("alpha"));
  EXPECT_EQ(FileFingerprint(K("f/missing.txt")), 0);
  // Files ending in lower-case .dll count as 0. The ending is compared with regard to case, so
  // lib.DLL is read like any other file.
  EXPECT_EQ(FileFingerprint(K("f/lib.dll")), 0);
  EXPECT_EQ(FileFingerprint(K("f/lib.DLL")), BytesFingerprint("code"));

  // A subtree's files, each once (ignoring case), summed.
  auto tree = ParseResource(
      "<resourcelist name=\"t\"><class name=\"A\" src=\"a.txt\"/>"
      "<class name=\"B\" src=\"A.TXT\"/><resourcelist name=\"in\">"
      "<class name=\"C\" src=\"lib.DLL\"/></resourcelist></resourcelist>",
      K("f"));
  ASSERT_TRUE(tree);
  TPageFileEnum files;
  tree->ForEach(files);
  // a.txt and A.TXT count as one file and lib.DLL is found in the nested list, which makes two.
  ASSERT_EQ(files.Files().size(), 2u);
  // The sum is taken in unsigned arithmetic, where it may wrap, because overflow of signed
  // integers is undefined.
  EXPECT_EQ(files.Fingerprint(),
            static_cast<int32_t>(static_cast<uint32_t>(BytesFingerprint("alpha")) +
                                 static_cast<uint32_t>(BytesFingerprint("code"))));
}

}  // namespace
}  // namespace lumov::testing
