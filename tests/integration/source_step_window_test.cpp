// In a real window: a game author opens the debugger (Ctrl+F10), clicks a
// line number of the character's action to set a breakpoint, and the game
// stops there; a click on Step Over runs that one statement and stops at the
// next, F10 does the same, F5 lets the game go on. The character prints a
// line at each statement, so every step shows as exactly one more line; it
// also prints whether it sees the left button, and no click on the debugger
// may reach it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "integration/cli_runner.h"
#include "integration/screen_support.h"
#include "support/display_turn.h"

namespace lumov::testing {
namespace {

// The places the player wrote for its named items (LUMOV_UI_ITEMS).
struct TItemPlace {
  bool found = false;
  int left = 0, top = 0, right = 0, bottom = 0;
};

TItemPlace ItemPlace(const std::string& file, const std::string& name) {
  std::istringstream lines(ReadFile(file));
  TItemPlace at;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word != name) continue;
    words >> at.left >> at.top >> at.right >> at.bottom;
    at.found = static_cast<bool>(words) && at.right > at.left && at.bottom > at.top;
  }
  return at;
}

// Waits (at most 20 seconds) until the item has been drawn somewhere.
TItemPlace WaitForItem(const std::string& file, const std::string& name) {
  TItemPlace at;
  for (int i = 0; i < 200 && !(at = ItemPlace(file, name)).found; ++i) WaitMs(100);
  return at;
}

// Waits (at most 20 seconds) until the item is no longer drawn.
bool WaitForItemGone(const std::string& file, const std::string& name) {
  for (int i = 0; i < 200; ++i) {
    if (!ItemPlace(file, name).found) return true;
    WaitMs(100);
  }
  return false;
}

// The printed lines of the game, in order.
std::vector<std::string> Printed(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(out));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && (line[0] == 'A' || line[0] == 'B' || line[0] == 'C')) {
      lines.push_back(line);
    }
  }
  return lines;
}

class TUiItemsFile {
 public:
  explicit TUiItemsFile(const std::string& file) { setenv("LUMOV_UI_ITEMS", file.c_str(), 1); }
  ~TUiItemsFile() { unsetenv("LUMOV_UI_ITEMS"); }
};

TEST(SourceStepWindow, AClickOnStepAndF10StepTheStoppedCharacterByOneStatement) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("source-step-window");
  std::string out = dir + "/out.txt", items = dir + "/items.txt";
  TUiItemsFile itemsFile(items);
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR, Fixture("step/step.cmml")}, out);
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitForText(out, "C20 ")) << ReadFile(out);
  TWindowPlace at = PlaceOf(id);
  auto clickOn = [&](const std::string& name) {
    TItemPlace item = WaitForItem(items, name);
    ASSERT_TRUE(item.found) << name << " never drawn:\n" << ReadFile(items);
    Xdotool("windowraise " + id + " windowfocus " + id + " mousemove " +
            std::to_string(at.left + (item.left + item.right) / 2) + " " +
            std::to_string(at.top + (item.top + item.bottom) / 2) + " click 1");
  };

  // The debugger, its source tab, and a breakpoint on the line that prints A.
  Xdotool("windowraise " + id + " windowfocus " + id + " key ctrl+F10");
  clickOn("debugger:SourceTab");
  clickOn("source:line4");
  ASSERT_TRUE(WaitForItem(items, "source:Breakpoint:Stepper.lumov:4").found) << ReadFile(items);

  // The game stops before printing A: the last line printed is a C.
  ASSERT_TRUE(WaitForItem(items, "source:StoppedAt:Stepper.lumov:4").found) << ReadFile(items);
  std::vector<std::string> lines = Printed(out);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.back()[0], 'C') << ReadFile(out);
  int next = std::atoi(lines.back().c_str() + 1) + 1;
  std::string a = "A" + std::to_string(next) + " ", b = "B" + std::to_string(next) + " ",
              c = "C" + std::to_string(next) + " ";

  // A click on Step Over prints A and stops before B.
  clickOn("source:StepOver");
  ASSERT_TRUE(WaitForItem(items, "source:StoppedAt:Stepper.lumov:5").found) << ReadFile(items);
  ASSERT_TRUE(WaitForText(out, a)) << ReadFile(out);
  // F10 prints B and stops before C.
  Xdotool("windowraise " + id + " windowfocus " + id + " key F10");
  ASSERT_TRUE(WaitForItem(items, "source:StoppedAt:Stepper.lumov:6").found) << ReadFile(items);
  ASSERT_TRUE(WaitForText(out, b)) << ReadFile(out);
  lines = Printed(out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].rfind(a, 0), 0u) << ReadFile(out);
  EXPECT_EQ(lines.back().rfind(b, 0), 0u) << "a step ran more than one statement:\n"
                                          << ReadFile(out);

  // The breakpoint off again (a click on its line number), F5: the game goes
  // on from C.
  clickOn("source:line4");
  ASSERT_TRUE(WaitForItemGone(items, "source:Breakpoint:Stepper.lumov:4")) << ReadFile(items);
  Xdotool("windowraise " + id + " windowfocus " + id + " key F5");
  ASSERT_TRUE(WaitForText(out, c)) << ReadFile(out);
  ASSERT_TRUE(WaitForText(out, "C" + std::to_string(next + 5) + " ")) << ReadFile(out);

  // No line of the whole run saw the left button: the clicks on the tab,
  // the line numbers and the step button stayed with the debugger.
  for (const std::string& line : Printed(out)) {
    EXPECT_NE(line.find("left=0"), std::string::npos) << line;
  }
  EXPECT_TRUE(player.Running());
}

}  // namespace
}  // namespace lumov::testing
