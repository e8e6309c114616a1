// lumov-dev page: a page opened as the player opens it, its root process run
// frame by frame, page switches between frames, and the stop at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

// A home folder of its own (so its Temp folder starts empty) holding the
// kernel library, and the example project copied to game/.
std::string MakePageHome(const std::string& name) {
  std::string home = MakeScratchDir(name);
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  fs::copy(Fixture("pages"), home + "/game", fs::copy_options::recursive);
  return home;
}

TCommandResult RunPage(const std::string& home, const std::string& page, int frames) {
  return RunLumovDev(
      {"page", home + "/" + page, "--frames", std::to_string(frames), "--home", home, "-v"});
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PageCli, CharactersRunFrameByFrameAndThePageSwitchesAfterTheFrame) {
  std::string home = MakePageHome("page-switch");
  auto r = RunPage(home, "game/title.cmml", 6);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Frame 3 asks for the second page; the switch stops the first page (the
  // links nothing reaches any more are collected, destructors running) and
  // the second page's construction program ends the first page's characters.
  // Its generator one level below usr.gen is made but does not appear.
  EXPECT_EQ(r.out,
            "counting: a placed at 10\n"
            "counting: b placed at 0\n"
            "a frame 1\n"
            "b frame 1\n"
            "a frame 2\n"
            "b frame 2\n"
            "a frame 3\n"
            "b frame 3\n"
            "link a2 freed\n"
            "link a1 freed\n"
            "link b2 freed\n"
            "link b1 freed\n"
            "hello generated\n"
            "hidden generated\n"
            "hello frame 1 of 1 characters\n"
            "hello frame 2 of 1 characters\n"
            "hello frame 3 of 1 characters\n");
  EXPECT_NE(r.err.find("Loading Page "), std::string::npos);
  EXPECT_NE(r.err.find("second.cmml"), std::string::npos);
  // Replacing usr destroys the first page's generators, which let go of
  // their objects' _generator fields.
  EXPECT_NE(r.err.find("TGenerator.Destroy :$c1 matched."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("TGenerator.Destroy :$c2 matched."), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("negative reference count"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Decref failed"), std::string::npos) << r.err;
}

TEST(PageCli, StoppingThePageRunsDestructorsAndFreesObjects) {
  std::string home = MakePageHome("page-stop");
  auto r = RunPage(home, "game/title.cmml", 2);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "counting: a placed at 10\n"
            "counting: b placed at 0\n"
            "a frame 1\n"
            "b frame 1\n"
            "a frame 2\n"
            "b frame 2\n"
            "link a2 freed\n"
            "link a1 freed\n"
            "link b2 freed\n"
            "link b1 freed\n");
  size_t at = r.err.find("live objects: ");
  ASSERT_NE(at, std::string::npos) << r.err;
  int before = 0, after = 0;
  ASSERT_EQ(std::sscanf(r.err.c_str() + at, "live objects: %d before the stop, %d after", &before,
                        &after),
            2);
  // The Boot object, the four links and their label strings at least.
  EXPECT_GE(before - after, 9);
}

TEST(PageCli, TheConstructionProgramIsAssembledOnceAndReused) {
  std::string home = MakePageHome("page-reuse");
  auto first = RunPage(home, "game/title.cmml", 1);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(Count(first.err, "Page Reconstruction"), 1u);
  std::string program = ReadFile(home + "/Temp/i122_gametitlecmml.lumov");
  EXPECT_EQ(program.rfind("extends Object; $_exec_checkPoint=-1;\r\n", 0), 0u) << program;
  EXPECT_NE(program.find("$c1=new Counter();\r\n$_exec_checkPoint="), std::string::npos);
  EXPECT_NE(program.find("$greeting=\"counting\";"), std::string::npos);
  EXPECT_NE(program.find("$c1.label=\"a\";"), std::string::npos);
  EXPECT_NE(program.find("$c1.setGenerator( getResource(\"usr.gen.$c1\").getTObject() );"),
            std::string::npos);
  EXPECT_NE(program.find("if ($_design_mode==0) { appear($c1); }else $chars.add($c1);"),
            std::string::npos);

  auto second = RunPage(home, "game/title.cmml", 1);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Count(second.err, "Page Reconstruction"), 0u);
  EXPECT_EQ(second.out, first.out);
}

// The construction program's last line names the compiler that wrote it; a
// program another compiler wrote is assembled anew although the page is
// unchanged.
TEST(PageCli, AConstructionProgramOfAnotherCompilerIsAssembledAgain) {
  std::string home = MakePageHome("page-other-compiler");
  auto first = RunPage(home, "game/title.cmml", 1);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string file = home + "/Temp/i122_gametitlecmml.lumov";
  const std::string program = ReadFile(file);
  const size_t last = program.rfind("// compiler ");
  ASSERT_NE(last, std::string::npos) << program;
  ASSERT_EQ(program.size() - last, std::string("// compiler ").size() + 16 + 2) << program;

  // Another compiler's program: the same lines, another fingerprint, and a
  // statement this compiler would not write.
  std::string other = program.substr(0, last) + "print(\"stale program\");\r\n" +
                      "// compiler 0123456789abcdef\r\n";
  WriteFile(file, other);
  auto second = RunPage(home, "game/title.cmml", 1);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Count(second.err, "Page Reconstruction"), 1u);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(ReadFile(file), program);
}

TEST(PageCli, EditingThePageBetweenRunsRebuildsTheConstructionProgram) {
  std::string home = MakePageHome("page-edited");
  auto first = RunPage(home, "game/title.cmml", 1);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out.rfind("counting: a placed at 10\ncounting: b placed at 0\na frame 1\n", 0),
            0u)
      << first.out;

  // The author renames the first character and removes the second.
  std::string page = home + "/game/title.cmml";
  std::string text = ReadFile(page);
  auto cut = [&](const std::string& part, const std::string& with) {
    size_t at = text.find(part);
    ASSERT_NE(at, std::string::npos) << part;
    text.replace(at, part.size(), with);
  };
  cut("inst_label=\"%22a%22\"", "inst_label=\"%22z%22\"");
  cut("<generator className=\"Counter\" name=\"$c2\" inst_label=\"%22b%22\" "
      "inst_switchAt=\"3\"/>\n",
      "");
  WriteFile(page, text);
  // Saved after the program was assembled, whatever the clock's grain.
  fs::path program = home + "/Temp/i122_gametitlecmml.lumov";
  fs::last_write_time(page, fs::last_write_time(program) + std::chrono::seconds(2));

  auto second = RunPage(home, "game/title.cmml", 1);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Count(second.err, "Page Reconstruction"), 1u);
  EXPECT_EQ(second.out, "counting: z placed at 10\nz frame 1\nlink z2 freed\nlink z1 freed\n");
  EXPECT_EQ(second.err.find("is not defined"), std::string::npos) << second.err;
  EXPECT_EQ(ReadFile(program.string()).find("$c2"), std::string::npos);

  // A class source the page names counts as one of its files.
  fs::last_write_time(home + "/game/Counter.lumov",
                      fs::last_write_time(program) + std::chrono::seconds(2));
  auto third = RunPage(home, "game/title.cmml", 1);
  ASSERT_EQ(third.exitCode, 0) << third.err;
  EXPECT_EQ(Count(third.err, "Page Reconstruction"), 1u);
  EXPECT_EQ(third.out, second.out);
}

TEST(PageCli, AFolderWithoutProjectGetsOneAndScriptsReachTheProject) {
  std::string home = MakePageHome("page-new-project");
  std::string dir = home + "/fresh";
  fs::create_directories(dir);
  WriteFile(dir + "/Ticker.lumov",
            "extends Char;\n"
            "function action() { print(label + \" tick\"); }\n");
  WriteFile(dir + "/Probe.lumov",
            "extends Char;\n"
            "function onGenerate() {\n"
            "  var pm, page;\n"
            "  pm = new ProjectManager();\n"
            "  print(pm.currentPageName() + \" saved \" + pm.get(\"savedVersion\"));\n"
            "  pm.set(\"title\", 12);\n"
            "  print(\"title \" + pm.get(\"title\") + \" none [\" + pm.get(\"none\") + \"]\");\n"
            "  print(\"hash \" + $_hashCode);\n"
            "  page = new Page();\n"
            "  page.open(\"other.cmml\");\n"
            "  page.open(\"last.cmml\");\n"
            "}\n");
  WriteFile(dir + "/start.cmml",
            "<resourcelist name=\"start\">\n"
            " <resourcelist name=\"classes\"><class name=\"Probe\" src=\"Probe.lumov\"/>"
            "</resourcelist>\n"
            " <resourcelist name=\"gen\">\n"
            "<generator className=\"Probe\" name=\"$probe\"/>\n"
            "<generator className=\"Nowhere\" name=\"$lost\"/>\n"
            " </resourcelist>\n"
            "</resourcelist>\n");
  WriteFile(dir + "/other.cmml", "<resourcelist name=\"other\"></resourcelist>\n");
  WriteFile(dir + "/last.cmml",
            "<resourcelist name=\"last\">\n"
            " <resourcelist name=\"classes\"><class name=\"Ticker\" src=\"Ticker.lumov\"/>"
            "</resourcelist>\n"
            " <resourcelist name=\"gen\">\n"
            "<generator className=\"Ticker\" name=\"$t\" inst_label=\"%22z%22\"/>\n"
            " </resourcelist>\n"
            "</resourcelist>\n");
  auto r = RunPage(home, "fresh/start.cmml", 2);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The missing class is reported and skipped; the rest of the page is built.
  // Of the two requests in one frame only the second is carried out.
  EXPECT_EQ(r.out,
            "$page_start saved 1220\n"
            "title 12 none []\n"
            "hash 0\n"
            "z tick\n");
  EXPECT_NE(r.err.find("$lost: Class Nowhere does not exist. Cannot create."), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("other.cmml"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir + "/default.lumovprj"),
            "<resourcelist name=\"project\">\r\n <resourcelist name=\"pages\">\r\n"
            " </resourcelist>\r\n</resourcelist>\r\n");
}

TEST(PageCli, BrokenPageAndProjectFilesAreNamedWithWhatIsWrong) {
  std::string home = MakePageHome("page-broken");
  const struct {
    const char* file;
    const char* bytes;
    const char* line;
  } cases[] = {
      {"empty.cmml", "", "empty.cmml is empty: it holds no resources."},
      {"junk.cmml", "not a page at all\n", "junk.cmml holds no resource markup."},
      {"cut.cmml", "<resourcelist name=\"cut\">\n <resourcelist name=\"gen\">\n<generator cl",
       "cut.cmml is cut short: its markup ends inside an element."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(home + "/game/" + c.file, c.bytes);
    auto r = RunPage(home, std::string("game/") + c.file, 1);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, c.line), 1u) << r.err;
  }
  // A project file that is not markup: the page list and the class list
  // are missing, as before, and the file is named.
  WriteFile(home + "/game/default.lumovprj", "garbage\n");
  auto r = RunPage(home, "game/title.cmml", 1);
  EXPECT_NE(r.err.find("!?---"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("TPrjManager.getClassList :: !?"), std::string::npos) << r.err;
  EXPECT_EQ(Count(r.err, "default.lumovprj holds no resource markup."), 1u) << r.err;
}

TEST(PageCli, MissingPagesAndBadUsage) {
  std::string home = MakePageHome("page-missing");
  auto missing = RunPage(home, "game/none.cmml", 1);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("none.cmml does not exist."), std::string::npos) << missing.err;

  EXPECT_EQ(RunLumovDev({"page"}).exitCode, 1);
  EXPECT_EQ(RunLumovDev({"page", home + "/game/title.cmml", "--frames"}).exitCode, 1);
  EXPECT_EQ(RunLumovDev({"page", home + "/game/title.cmml", "--frames", "x"}).exitCode, 1);
}

}  // namespace
}  // namespace lumov::testing
