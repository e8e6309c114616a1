// Projects: opening, the page list, parameters and their switches, the
// class and sound lists, and the deferred page switch.
#include "unit/pages/project_page_fixture.h"

namespace lumov::testing {
namespace {

using ProjectTest = ProjectPageTest;

// Needs a file system that tells title.cmml from Title.CMML. The text file shows that only pages
// are listed, and that their extension is matched ignoring case.
TEST_F(ProjectTest, APageFolderWithoutProjectGetsTheFourLineFileAndEveryPageListed) {
  Write("game/title.cmml", "<resourcelist name=\"t\"></resourcelist>");
  Write("game/Title.CMML", "<resourcelist name=\"t2\"></resourcelist>");
  Write("game/stage.cmml", "<resourcelist name=\"s\"></resourcelist>");
  Write("game/notes.txt", "x");
  SetResourceBaseDir(K("game"));  // as the page loader has it by then

  PrjManager().OpenProjectForPage(K("game/stage.cmml"));

  // The file on disk has an empty page list, while the pages checked below are found in the tree:
  // listing them does not write them to the new file.
  EXPECT_EQ(Read("game/default.lumovprj"),
            "<resourcelist name=\"project\">\r\n <resourcelist name=\"pages\">\r\n"
            " </resourcelist>\r\n</resourcelist>\r\n");
  EXPECT_TRUE(SamePath(PrjManager().ProjectFile(), K("game/default.lumovprj")));
  auto* pages = dynamic_cast<TResourceList*>(At("project.pages"));
  ASSERT_TRUE(pages);
  // The names come in the order Title, stage, title, with capitals first. When the last one is
  // added, $page_Title is already taken ignoring case, so it becomes $page_title_1.
  std::vector<std::string> names;
  for (int i = 0; i < pages->Count(); ++i) names.push_back(pages->Item(i)->Name());
  // In listing order; names compare ignoring case, so the second title page
  // gets a number.
  EXPECT_EQ(names, (std::vector<std::string>{"$page_Title", "$page_stage", "$page_title_1"}));
  EXPECT_TRUE(SamePath(pages->Item(1)->Src(), K("game/stage.cmml")));
  EXPECT_EQ(PrjManager().CurrentPageName(), "$page_stage");
  EXPECT_TRUE(PageState().projectJustOpened);
}

TEST_F(ProjectTest, OpeningSetsDefaultsAndTheSwitches) {
  // The parameter names are spelled in mixed case on purpose, since the switches must be found
  // ignoring case.
  Write("p/default.lumovprj",
        "<resourcelist name=\"x\"><resourcelist name=\"params\">"
        "<param name=\"savedVersion\" value=\"900\"/>"
        "<param name=\"Deactivation_Pause\" value=\"1\"/>"
        "<param name=\"deactivation_disablekey\" value=\"0\"/>"
        "</resourcelist></resourcelist>");
  PrjManager().OpenProject(K("p/default.lumovprj"));
  TPrjManager& pm = PrjManager();
  // The 900 from the file is replaced on opening. Being below 1220, it brings up no message.
  EXPECT_EQ(pm.GetParam("savedVersion"), "1220");
  EXPECT_EQ(pm.GetParam("sound_stopOnPageLoad"), "1");
  EXPECT_FALSE(pm.GetParam("commentID").empty());
  EXPECT_TRUE(ProjectSwitches().pauseWhenInactive);
  // SetUp turned this switch on, so a false value proves that the parameter's 0 was applied.
  EXPECT_FALSE(KeyInput().keysOffWhenInactive);
  EXPECT_FALSE(ProjectSwitches().disablePause);  // absent: left as it was
  EXPECT_FALSE(Shown("Download Latest"));

  // Setting a parameter also applies its switch at once, without the project being opened again.
  pm.SetParam("DEACTIVATION_PAUSE", "0");
  EXPECT_FALSE(ProjectSwitches().pauseWhenInactive);
  pm.SetParam("title", "Game");
  EXPECT_EQ(pm.GetParam("title"), "Game");
  EXPECT_EQ(pm.GetParam("nothing"), "");
}

// The file's 1300 is above 1220, so the user is told, but the project still opens and its
// savedVersion is overwritten with 1220 all the same.
TEST_F(ProjectTest, AProjectFromANewerKernelIsFlagged) {
  Write("p/default.lumovprj",
        "<resourcelist name=\"x\"><resourcelist name=\"params\">"
        "<param name=\"savedVersion\" value=\"1300\"/></resourcelist></resourcelist>");
  PrjManager().OpenProject(K("p/default.lumovprj"));
  EXPECT_TRUE(Shown("This project will not run correctly. Download Latest Lumov."));
  EXPECT_EQ(PrjManager().GetParam("savedVersion"), "1220");
}

// Goes from no project at all, through one without any lists, to a failed open on top of it, so
// each step builds on the state the last one left.
TEST_F(ProjectTest, MissingProjectsAndListsWithoutAProject) {
  TPrjManager& pm = PrjManager();
  pm.OpenProject(K("none/default.lumovprj"));
  EXPECT_EQ(pm.ProjectFile(), "");
  EXPECT_EQ(At("project"), nullptr);
  EXPECT_EQ(pm.GetClassList(), nullptr);
  EXPECT_TRUE(Shown("TPrjManager.getClassList :: !?"));
  EXPECT_EQ(pm.GetSoundList(), nullptr);
  EXPECT_TRUE(Shown("TPrjManager.getSoundList :: !?"));
  // Without a project there is nowhere to keep the value: the call does nothing and the later read
  // gives the empty text.
  pm.SetParam("title", "x");  // no parameter list: nothing stored
  EXPECT_EQ(pm.GetParam("title"), "");

  Write("a/default.lumovprj", "<resourcelist name=\"project\"></resourcelist>");
  pm.OpenProject(K("a/default.lumovprj"));
  // The project file has no class list, so the first request makes one at project.classes. The
  // second must return that same list, not another.
  TResource* classes = pm.GetClassList();
  ASSERT_TRUE(classes);
  EXPECT_EQ(classes, At("project.classes"));
  EXPECT_EQ(pm.GetClassList(), classes);
  // Without project.pages the project list is the page list.
  EXPECT_EQ(pm.PageList(), At("project"));

  // A missing file leaves the open project in place.
  pm.OpenProject(K("b/default.lumovprj"));
  EXPECT_TRUE(SamePath(pm.ProjectFile(), K("a/default.lumovprj")));
  pm.CloseProject();
  EXPECT_EQ(At("project"), nullptr);
  EXPECT_EQ(pm.ProjectFile(), "");
}

// RequestPage only records the wish, and the switch happens in PerformPendingPage. The page and
// its design flag are replaced together, so the flag of the first request does not stick to the
// second page.
TEST_F(ProjectTest, ASecondRequestInTheSameFrameReplacesTheFirst) {
  TPrjManager& pm = PrjManager();
  EXPECT_FALSE(pm.HasPendingPage());
  EXPECT_FALSE(PerformPendingPage());
  pm.RequestPage("one.cmml", false);
  pm.RequestPage("two.cmml", true);
  EXPECT_TRUE(pm.HasPendingPage());
  EXPECT_EQ(pm.RequestedPage(), "two.cmml");
  EXPECT_TRUE(pm.RequestedInDesign());
  // True means that a request was taken up, not that the page loaded. The request is dropped even
  // on failure, so a missing page is not tried again on the next call.
  EXPECT_TRUE(PerformPendingPage());  // the page does not exist: reported
  EXPECT_FALSE(pm.HasPendingPage());
  EXPECT_TRUE(Shown("two.cmml does not exist."));
}

TEST_F(ProjectTest, TheFinishedGameStartsAtMainPageOrTheFirstPage) {
  Write("Usr/default.lumovprj",
        "<resourcelist name=\"project\"><resourcelist name=\"pages\">"
        "<resourcelist name=\"$page_a\" src=\"a.cmml\"></resourcelist>"
        "<resourcelist name=\"$page_b\" src=\"b.cmml\"></resourcelist>"
        "</resourcelist><resourcelist name=\"params\">"
        "<param name=\"mainPage\" value=\"$page_b\"/><param name=\"helpfile\" value=\"h.html\"/>"
        "</resourcelist></resourcelist>");
  // mainPage holds the name of a list entry, not a file: $page_b leads to its src b.cmml, which is
  // taken relative to the project's folder Usr. The help file is relative to the game folder
  // itself, so h.html lies beside Usr.
  std::string start = PrjManager().OpenFinishedGame(dir);
  EXPECT_TRUE(SamePath(start, K("Usr/b.cmml"))) << start;
  EXPECT_TRUE(SamePath(PrjManager().HelpFile(), K("h.html")));

  PrjManager().SetParam("mainPage", "");
  // Reset clears the manager and RemoveAt the project's tree. Both are needed, so that the second
  // opening does not meet remains of the first project.
  PrjManager().Reset();
  RemoveAt("project");
  Write("Usr/default.lumovprj",
        "<resourcelist name=\"project\"><resourcelist name=\"pages\">"
        "<resourcelist name=\"$page_a\" src=\"a.cmml\"></resourcelist>"
        "</resourcelist></resourcelist>");
  // This project has no mainPage, so the first entry of the page list is the start. The page files
  // do not exist on disk in either case; only the resulting paths are compared.
  EXPECT_TRUE(SamePath(PrjManager().OpenFinishedGame(dir), K("Usr/a.cmml")));
}

}  // namespace
}  // namespace lumov::testing
