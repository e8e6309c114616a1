// The player on a terminal: what goes to standard output and standard error,
// with and without --log and --verbose, the forms of the game argument, and
// options before or after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

const char* const kPage =
    "<resourcelist name=\"main\">\n"
    " <resourcelist name=\"classes\"><class name=\"Hello\" src=\"Hello.lumov\"/></resourcelist>\n"
    " <resourcelist name=\"gen\"><generator className=\"Hello\" name=\"$hello\"/></resourcelist>\n"
    "</resourcelist>\n";

const char* const kProject =
    "<resourcelist name=\"project\">\n"
    " <resourcelist name=\"pages\"><page name=\"main\" src=\"main.cmml\"/></resourcelist>\n"
    "</resourcelist>\n";

// A game that prints one line when it starts, and one more in each frame.
std::string WriteGame(const std::string& name, const std::string& hello) {
  std::string dir = MakeScratchDir("terminal-" + name);
  WriteFile(dir + "/main.cmml", kPage);
  WriteFile(dir + "/default.lumovprj", kProject);
  WriteFile(dir + "/Hello.lumov", hello);
  return dir;
}

const char* const kHello =
    "extends Char;\n"
    "function onGenerate() {\n"
    "  print(\"hello\");\n"
    "}\n"
    "function action() {\n"
    "  print(\"frame\");\n"
    "}\n";

std::vector<std::string> Headless(std::vector<std::string> args) {
  std::vector<std::string> all{"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

TEST(TerminalOutput, PrintsGoToStandardOutputAndBootIsQuiet) {
  std::string dir = WriteGame("quiet", kHello);
  // Options may follow the game.
  auto r = RunLumov(Headless({dir + "/main.cmml", "--frames", "2"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "hello\nframe\nframe\n");
  EXPECT_EQ(r.err, "");
  auto verbose = RunLumov(Headless({"-v", dir, "--frames", "2"}));
  EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_EQ(verbose.out, "hello\nframe\nframe\n");
  EXPECT_EQ(verbose.err.rfind("Welcome to Lumov System Ver 1.22\n", 0), 0u) << verbose.err;
  EXPECT_NE(verbose.err.find("\nReady\n"), std::string::npos);
  EXPECT_NE(verbose.err.find("\nLoading Page "), std::string::npos);
}

TEST(TerminalOutput, ErrorsGoToStandardErrorAndTheLogKeepsEverything) {
  std::string dir = WriteGame("log", std::string(kHello) + "x = ;\n");
  std::string log = dir + "/run.log";
  auto r = RunLumov(Headless({"--frames", "2", "--log", log, dir}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  std::string report = dir + "/Hello.lumov:8:3: Syntax error\nx = ;\n  ^\n";
  EXPECT_EQ(r.err, report + "Initialization Failed\n");
  std::string written = ReadFile(log);
  EXPECT_NE(written.find("Welcome to Lumov System Ver 1.22\n"), std::string::npos);
  EXPECT_NE(written.find("[message box] " + report), std::string::npos) << written;
  // With the log on standard output, prints are written there once.
  std::string fine = WriteGame("log-stdout", kHello);
  auto both = RunLumov(Headless({"--frames", "1", "--log", "-", fine}));
  EXPECT_EQ(both.exitCode, 0) << both.err;
  EXPECT_EQ(both.err, "");
  EXPECT_NE(both.out.find("Ready\n"), std::string::npos);
  EXPECT_NE(both.out.find("\nhello\nframe\n"), std::string::npos) << both.out;
  EXPECT_EQ(both.out.find("hello"), both.out.rfind("hello"));
}

// A folder plays its project, or its one page; a project file given where a
// page is expected is opened as a project.
TEST(TerminalOutput, TheGameMayBeAFolderAProjectOrAPage) {
  std::string dir = WriteGame("forms", kHello);
  for (const std::string& game : {dir, dir + "/default.lumovprj", dir + "/main.cmml"}) {
    auto r = RunLumov(Headless({game, "--frames", "1"}));
    EXPECT_EQ(r.exitCode, 0) << game << "\n" << r.err;
    EXPECT_EQ(r.out, "hello\nframe\n") << game;
  }
  std::string single = MakeScratchDir("terminal-single-page");
  WriteFile(single + "/main.cmml", kPage);
  WriteFile(single + "/Hello.lumov", kHello);
  // Twice: the first run leaves a project file that names no page yet.
  for (int run = 0; run < 2; ++run) {
    auto r = RunLumov(Headless({single, "--frames", "1"}));
    EXPECT_EQ(r.exitCode, 0) << run << "\n" << r.err;
    EXPECT_EQ(r.out, "hello\nframe\n") << run;
  }
  WriteFile(single + "/other.cmml", kPage);
  fs::remove(single + "/default.lumovprj");
  auto several = RunLumov(Headless({single}));
  EXPECT_EQ(several.exitCode, 1);
  EXPECT_NE(several.err.find("holds several pages"), std::string::npos) << several.err;
}

TEST(TerminalOutput, AProjectWithoutAStartPageSaysSo) {
  std::string dir = MakeScratchDir("terminal-no-start");
  WriteFile(dir + "/game.lumovprj", "<resourcelist name=\"project\"></resourcelist>\n");
  auto r = RunLumov(Headless({dir + "/game.lumovprj"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, dir + "/game.lumovprj names no page to start.\n");
}

// In a window the error is shown and the window stays open (here: for the
// frames asked for) instead of closing at once.
TEST(TerminalOutput, AWindowKeepsShowingAGameThatDidNotStart) {
  // On the test display (CI starts one): several xvfb-run servers started at
  // once race over their temporary files and fail on their own.
  if (!std::getenv("LUMOV_WINDOW_TESTS") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set LUMOV_WINDOW_TESTS=1 with a display";
  }
  std::string dir = WriteGame("window", std::string(kHello) + "x = ;\n");
  std::string shot = dir + "/shot.png";
  TDisplayTurn turn;
  // Under the sanitizers the leak check stays off for this windowed run only:
  // the audio plug-ins the system loads for it leave buffers behind and are
  // unloaded before the check, so they cannot be told from ours.
  auto r = RunCommand("/usr/bin/env", {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", LUMOV_BIN,
                                       "--home", LUMOV_BUILD_DIR, "--virtual-clock", "--frames",
                                       "20", "--screenshot", shot, dir});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(dir + "/Hello.lumov:8:3: Syntax error"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(shot));
}

}  // namespace
}  // namespace lumov::testing
