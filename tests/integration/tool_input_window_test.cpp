// In a real window: what a person does with the menus and the tool windows
// stays with them. A game that prints, every frame, where it sees the
// pointer, whether it sees the left button and the key A; the pointer moved
// over the menu bar and through an open menu, and a name typed into the
// input box the game opens, leave those prints as they were.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "integration/cli_runner.h"
#include "integration/screen_support.h"

namespace lumov::testing {
namespace {

struct TSeen {
  int frame = 0;
  std::string pointer;  // "mx=.. my=.."
  int left = 0;
  int a = 0;
};

// The frames printed after the given frame.
std::vector<TSeen> FramesAfter(const std::string& out, int after) {
  std::vector<TSeen> seen;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != 'F') continue;
    TSeen s;
    s.frame = std::atoi(line.c_str() + 1);
    size_t mx = line.find(" mx="), left = line.find(" left="), a = line.find(" a=");
    if (mx == std::string::npos || left == std::string::npos || a == std::string::npos) continue;
    s.pointer = line.substr(mx + 1, left - mx - 1);
    s.left = std::atoi(line.c_str() + left + 6);
    s.a = std::atoi(line.c_str() + a + 3);
    if (s.frame > after) seen.push_back(s);
  }
  return seen;
}

int LastFrame(const std::string& out) {
  std::vector<TSeen> all = FramesAfter(out, 0);
  return all.empty() ? 0 : all.back().frame;
}

// Waits until the game has printed frames past the given one.
bool WaitForFramesAfter(const std::string& out, int frame) {
  return WaitForText(out, "F" + std::to_string(frame + 5) + " ");
}

TEST(ToolInput, ThePointerOverMenusAndTypingIntoABoxLeaveTheGameUntouched) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("tool-input");
  std::string out = dir + "/out.txt";
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR, Fixture("debug/watch.cmml")}, out);
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  TWindowPlace at = PlaceOf(id);
  auto move = [&](int x, int y) {
    Xdotool("windowraise " + id + " windowfocus " + id + " mousemove " +
            std::to_string(at.left + x) + " " + std::to_string(at.top + y));
  };

  // The input box opens at frame 30; the pointer rests over the game.
  ASSERT_TRUE(WaitForText(out, "F40 ")) << ReadFile(out);
  move(400, 400);
  int frame = LastFrame(ReadFile(out));
  ASSERT_TRUE(WaitForFramesAfter(out, frame));
  std::vector<TSeen> resting = FramesAfter(ReadFile(out), frame);
  ASSERT_FALSE(resting.empty());
  const std::string gamePointer = resting.back().pointer;
  ASSERT_NE(gamePointer, "mx=0 my=0") << "the game never saw the pointer";

  // Keys typed into the box: the box gets them, the game does not.
  Xdotool("windowfocus " + id + " type --delay 50 aaaa");
  Xdotool("windowfocus " + id + " key Return");
  ASSERT_TRUE(WaitForText(out, "typed aaaa")) << ReadFile(out);

  // Over the menu bar, a click on its first menu, and through the open menu
  // down over the game: the game's pointer stays, no button is pressed.
  frame = LastFrame(ReadFile(out));
  move(8, 8);
  move(20, 8);
  Xdotool("click 1");
  for (int y = 24; y <= 120; y += 16) move(30, y);
  ASSERT_TRUE(WaitForFramesAfter(out, LastFrame(ReadFile(out))));
  Xdotool("key Escape");
  std::vector<TSeen> menus = FramesAfter(ReadFile(out), frame);
  ASSERT_FALSE(menus.empty());
  for (const TSeen& s : menus) {
    EXPECT_EQ(s.pointer, gamePointer) << "frame " << s.frame;
    EXPECT_EQ(s.left, 0) << "frame " << s.frame;
  }
  // No frame of the whole run saw the key A.
  for (const TSeen& s : FramesAfter(ReadFile(out), 0)) EXPECT_EQ(s.a, 0) << "frame " << s.frame;

  // Back over the game the pointer is the game's again.
  frame = LastFrame(ReadFile(out));
  move(300, 350);
  ASSERT_TRUE(WaitForFramesAfter(out, LastFrame(ReadFile(out))));
  std::vector<TSeen> back = FramesAfter(ReadFile(out), frame);
  ASSERT_FALSE(back.empty());
  EXPECT_NE(back.back().pointer, gamePointer);
  EXPECT_TRUE(player.Running());
}

}  // namespace
}  // namespace lumov::testing
