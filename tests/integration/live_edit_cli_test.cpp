// Live edit as an author does it: the player runs a game with --watch, the
// author saves a class whose change keeps its fields and methods, and the
// game goes on with the new code and every object's values; a change that
// adds a field restarts the page and says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "integration/cli_runner.h"
#include "integration/screen_support.h"

namespace lumov::testing {
namespace {

const char* kMover =
    "// Moves by its step every frame and reports every tenth frame.\n"
    "extends Char;\n"
    "\n"
    "function onGenerate() {\n"
    "  frames = 0;\n"
    "  x = 0;\n"
    "}\n"
    "\n"
    "function action() {\n"
    "  frames += 1;\n"
    "  x = x + step();\n"
    "  if (frames % 10 == 0) print(\"frame \" + frames + \" x=\" + x);\n"
    "}\n"
    "\n"
    "function step() {\n"
    "  return 1;\n"
    "}\n";

const char* kPage =
    "<resourcelist name=\"move\">\n"
    " <resourcelist name=\"classes\">\n"
    "  <class name=\"Mover\" src=\"Mover.lumov\" category=\"game\"/>\n"
    " </resourcelist>\n"
    " <resourcelist name=\"gen\">\n"
    "<generator className=\"Mover\" name=\"$mover\" inst_x=\"0\" inst_y=\"0\"/>\n"
    " </resourcelist>\n"
    "</resourcelist>\n";

struct TReport {
  int frame;
  long x;
};

std::vector<TReport> Reports(const std::string& out) {
  std::vector<TReport> reports;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("frame ", 0) != 0) continue;
    size_t x = line.find(" x=");
    if (x == std::string::npos) continue;
    reports.push_back({std::atoi(line.c_str() + 6), std::atol(line.c_str() + x + 3)});
  }
  return reports;
}

// The home with the staged kernel library and the game in its own folder.
std::string Game(const std::string& name) {
  std::string dir = MakeScratchDir(name);
  std::filesystem::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", dir + "/Kernel",
                        std::filesystem::copy_options::recursive);
  WriteFile(dir + "/game/Mover.lumov", kMover);
  WriteFile(dir + "/game/move.cmml", kPage);
  return dir;
}

TEST(LiveEdit, AMethodBodySavedWhileTheGameRunsTakesEffectWithTheObjectsKept) {
  std::string dir = Game("live-edit");
  std::string out = dir + "/out.txt", log = dir + "/log.txt";
  TPlayerProcess player(
      {"--home", dir, "--headless", "--watch", "--log", log, dir + "/game/move.cmml"}, out);
  ASSERT_TRUE(WaitForText(out, "frame 30 x=30")) << ReadFile(out);

  std::string edited = kMover;
  edited.replace(edited.find("return 1;"), 9, "return 1000;");
  WriteFile(dir + "/game/Mover.lumov", edited);
  ASSERT_TRUE(WaitForText(log, "Updated " + dir + "/game/Mover.lumov in place")) << ReadFile(log);
  std::vector<TReport> before = Reports(ReadFile(out));
  ASSERT_FALSE(before.empty());
  int seen = static_cast<int>(before.size());
  // Thirty frames more.
  ASSERT_TRUE(WaitForText(out, "frame " + std::to_string(before.back().frame + 30) + " x="))
      << ReadFile(out);
  ASSERT_TRUE(player.Running());

  // The frames counted on (the page did not start again) and x went on from
  // where it was, a thousand a frame.
  std::vector<TReport> reports = Reports(ReadFile(out));
  ASSERT_GT(static_cast<int>(reports.size()), seen);
  for (size_t i = 1; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].frame, reports[i - 1].frame + 10) << "the page started again";
  }
  const TReport& last = reports.back();
  EXPECT_GT(last.x, last.frame);
  EXPECT_LT(last.x, static_cast<long>(last.frame) * 1000);
  EXPECT_EQ(ReadFile(log).find("Reloading"), std::string::npos);
}

TEST(LiveEdit, AFieldAddedRestartsThePageAndSaysWhy) {
  std::string dir = Game("live-edit-restart");
  std::string out = dir + "/out.txt", log = dir + "/log.txt";
  TPlayerProcess player(
      {"--home", dir, "--headless", "--watch", "--log", log, dir + "/game/move.cmml"}, out);
  ASSERT_TRUE(WaitForText(out, "frame 30 x=30")) << ReadFile(out);
  std::string edited = kMover;
  edited.replace(edited.find("  return 1;"), 11, "  extra = 2;\n  return extra;");
  WriteFile(dir + "/game/Mover.lumov", edited);
  ASSERT_TRUE(WaitForText(log, "Reloading")) << ReadFile(log);
  EXPECT_NE(ReadFile(log).find("fields changed (frames before, frames, extra now)"),
            std::string::npos)
      << ReadFile(log);
  // The page starts from its beginning with the new class: frame 10 again.
  ASSERT_TRUE(WaitForText(out, "frame 10 x=20")) << ReadFile(out);
}

}  // namespace
}  // namespace lumov::testing
