// The page editor in a real window on an X display: the pointer (XTest,
// through xdotool) drags a star of the showcase's title page and Ctrl+S saves
// the page; the file then holds the star's new place and nothing else new.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "integration/cli_runner.h"
#include "integration/screen_support.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

int Yellow(const TSurface& s, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, s.Height()); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, s.Width()); ++x) {
      uint32_t p = s.GetPixel(x, y);
      if ((p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) > 150 && (p & 0xFF) < 110) ++n;
    }
  }
  return n;
}

std::string At(int x, int y) {
  return std::to_string(x) + " " + std::to_string(y);
}

TEST(PageEditorWindow, TheRealPointerDragsAStarAndCtrlSSavesIt) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("editor-window");
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", dir + "/Kernel", fs::copy_options::recursive);
  fs::copy(std::string(LUMOV_FIXTURES) + "/../../../examples/showcase", dir + "/game",
           fs::copy_options::recursive);
  const std::string page = dir + "/game/title.cmml";
  const std::string before = ReadFile(page);
  TPlayerProcess editor({"--home", dir, "--design", page});
  std::string id = FindWindow(editor.Pid());
  ASSERT_FALSE(id.empty());
  TWindowPlace place = PlaceOf(id);
  ASSERT_GE(place.left, 0);
  // The page lies below the menu bar: its first row of the page's colour.
  int gameTop = -1;
  auto shown = WaitForScreen(dir + "/first", id, [&](const TSurface& s) {
    for (int y = place.top; y < place.top + 60 && gameTop < 0; ++y) {
      if (s.GetPixel(place.left + 3, y) == 0x080828u) gameTop = y;
    }
    return gameTop >= 0 &&
           Yellow(s, place.left + 150, gameTop + 290, place.left + 170, gameTop + 310) > 20;
  });
  ASSERT_TRUE(shown);
  ASSERT_GE(gameTop, 0);
  const int x0 = place.left, y0 = gameTop;

  Xdotool("mousemove " + At(x0 + 160, y0 + 300));
  WaitMs(100);
  Xdotool("mousedown 1");
  for (auto [dx, dy] : {std::pair{10, 5}, {30, 20}, {51, 33}}) {
    WaitMs(50);
    Xdotool("mousemove " + At(x0 + 160 + dx, y0 + 300 + dy));
  }
  WaitMs(100);
  Xdotool("mouseup 1");
  auto moved = WaitForScreen(dir + "/moved", id, [&](const TSurface& s) {
    return Yellow(s, x0 + 198, y0 + 322, x0 + 218, y0 + 342) > 20 &&
           Yellow(s, x0 + 150, y0 + 290, x0 + 170, y0 + 310) == 0;
  });
  ASSERT_TRUE(moved);
  Xdotool("key ctrl+s");
  const std::string star1 =
      "<generator className=\"TitleStar\" name=\"$star1\" inst_phase=\"0\" inst_x=\"208\" "
      "inst_y=\"332\"/>";
  ASSERT_TRUE(WaitForText(page, star1));
  std::string expected = before;
  const std::string old =
      "<generator className=\"TitleStar\" name=\"$star1\" inst_x=\"160\" inst_y=\"300\" "
      "inst_phase=\"0\"/>";
  expected.replace(expected.find(old), old.size(), star1);
  EXPECT_EQ(ReadFile(page), expected);
  EXPECT_TRUE(editor.Running());
}

}  // namespace
}  // namespace lumov::testing
