// The window fits its screen and its person, on an X display (CI runs an
// Xvfb): sized by hand it shows the game at the largest whole scale that
// fits, centred; a --scale the screen cannot hold is lowered with a warning;
// Options > Save Window State gives the next start the same window; the
// status bar shows its panels. The screen is read back with xwd and the
// window driven with xdotool (screen_support.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/cli_runner.h"
#include "integration/screen_support.h"

namespace lumov::testing {
namespace {

// The fixture's game (extras/scaled.cmml): 160 x 120, red left half, blue
// right half.
constexpr int kGameWidth = 160, kGameHeight = 120;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

bool Dark(uint32_t p) {
  return (p & 0xFF) < 0x80 && (p >> 8 & 0xFF) < 0x80 && (p >> 16 & 0xFF) < 0x80;
}

// Where the game lies in the window: its first red row and column scanning
// from the window's top left, and its width from red to the last blue.
struct TGameSpot {
  int left = -1, top = -1, width = 0;
};
TGameSpot FindGame(const TSurface& s, const TWindowPlace& at) {
  TGameSpot spot;
  for (int y = at.top; y < at.top + at.height && spot.top < 0; ++y) {
    for (int x = at.left; x < at.left + at.width; ++x) {
      if (s.GetPixel(x, y) == kRed) {
        spot.left = x;
        spot.top = y;
        break;
      }
    }
  }
  if (spot.top < 0) return spot;
  int x = spot.left;
  while (x < at.left + at.width &&
         (s.GetPixel(x, spot.top) == kRed || s.GetPixel(x, spot.top) == kBlue))
    ++x;
  spot.width = x - spot.left;
  return spot;
}

// The captions of the menu bar: column ranges of dark text in its rows.
std::vector<std::pair<int, int>> TextRuns(const TSurface& s, int left, int right, int top,
                                          int bottom, bool acrossColumns) {
  std::vector<std::pair<int, int>> runs;
  int start = -1, gap = 0;
  const int from = acrossColumns ? left : top, to = acrossColumns ? right : bottom;
  for (int i = from; i < to; ++i) {
    bool ink = false;
    for (int j = acrossColumns ? top : left; j < (acrossColumns ? bottom : right) && !ink; ++j) {
      ink = Dark(acrossColumns ? s.GetPixel(i, j) : s.GetPixel(j, i));
    }
    if (ink) {
      if (start < 0) start = i;
      gap = 0;
    } else if (start >= 0 && ++gap > (acrossColumns ? 6 : 3)) {
      runs.push_back({start, i - gap});
      start = -1;
    }
  }
  if (start >= 0) runs.push_back({start, to - 1});
  return runs;
}

// Screenshots of the window alone until one satisfies the check (at most
// 30 seconds); the place passed to the check is the window's own, at 0, 0.
template <typename TCheck>
std::unique_ptr<TSurface> WaitForWindow(const std::string& file, const std::string& window,
                                        TCheck check) {
  std::unique_ptr<TSurface> shot;
  for (int i = 0; i < 150; ++i) {
    Xdotool("windowraise " + window + " windowfocus " + window);
    shot = Screenshot(file, window);
    if (shot && check(*shot, TWindowPlace{0, 0, shot->Width(), shot->Height()})) break;
    WaitMs(200);
  }
  return shot;
}

// Clicks Options, then its item of that number (0: the first), found in
// the window by their captions; at is where the window is on the screen.
void ChooseOption(const std::string& id, const TWindowPlace& at, int item,
                  const std::string& shots) {
  auto shot = Screenshot(shots + "-bar", id);
  ASSERT_TRUE(shot);
  auto captions = TextRuns(*shot, 0, 300, 3, 16, true);
  ASSERT_GE(captions.size(), 3u) << "File, Options and Help on the bar";
  int x = (captions[1].first + captions[1].second) / 2;
  Xdotool("mousemove " + std::to_string(at.left + x) + " " + std::to_string(at.top + 9) +
          " click 1");
  std::vector<std::pair<int, int>> rows;
  WaitForWindow(shots + "-menu", id, [&](const TSurface& s, const TWindowPlace&) {
    rows = TextRuns(s, captions[1].first, captions[1].first + 120, 20, 260, false);
    return static_cast<int>(rows.size()) > item + 1;
  });
  ASSERT_GT(static_cast<int>(rows.size()), item) << "the Options menu did not open";
  int y = (rows[static_cast<size_t>(item)].first + rows[static_cast<size_t>(item)].second) / 2;
  Xdotool("mousemove " + std::to_string(at.left + captions[1].first + 30) + " " +
          std::to_string(at.top + y) + " click 1");
}

TEST(WindowFit, AWindowSizedByHandShowsTheGameAtTheLargestWholeScaleCentred) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("window-sized");
  std::string out = dir + "/out.txt";
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR, Fixture("extras/scaled.cmml")}, out);
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitForWindow(dir + "/first", id, [&](const TSurface& s, const TWindowPlace& at) {
    return FindGame(s, at).width == kGameWidth;
  }));
  // Made 3.2 times as wide and 3 times as high (and the bands): scale 3,
  // centred across.
  Xdotool("windowmove " + id + " 100 100");
  TWindowPlace at = PlaceOf(id);
  const int bands = at.height - kGameHeight;
  Xdotool("windowsize " + id + " 512 " + std::to_string(kGameHeight * 3 + bands + 10));
  TGameSpot spot;
  auto sized = WaitForWindow(dir + "/sized", id, [&](const TSurface& s, const TWindowPlace& in) {
    spot = FindGame(s, in);
    return spot.width == kGameWidth * 3;
  });
  ASSERT_TRUE(sized);
  EXPECT_EQ(spot.width, kGameWidth * 3);
  EXPECT_EQ(spot.left, (512 - kGameWidth * 3) / 2);
  EXPECT_EQ(sized->GetPixel(spot.left + 3 * 80, spot.top + 3 * 119), kBlue);
  EXPECT_EQ(sized->GetPixel(spot.left - 1, spot.top + 10), 0u);  // black beside it
  // A click reaches the game in game pixels.
  at = PlaceOf(id);
  Xdotool("mousemove " + std::to_string(at.left + spot.left + 3 * 100 + 1) + " " +
          std::to_string(at.top + spot.top + 3 * 50 + 1) + " click 1");
  EXPECT_TRUE(WaitForText(out, "down 100,50\n")) << ReadFile(out);
  EXPECT_TRUE(player.Running());
}

TEST(WindowFit, AScaleTheScreenCannotHoldIsLoweredWithAWarning) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("window-capped");
  std::string log = dir + "/log.txt";
  // The 800 x 600 demo at 4 times its size cannot fit any test screen.
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR, "--log", log, "--scale", "4",
                         std::string(LUMOV_FIXTURES) + "/../../../examples/bounce/main.cmml"});
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitForText(log, "warning: the scale 4 does not fit the screen (")) << ReadFile(log);
  std::string screen = Sh("xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}'");
  WaitMs(500);
  TWindowPlace at = PlaceOf(id);
  EXPECT_LE(at.left + at.width, 4000);
  // The whole window is on the screen: the status bar at its foot included.
  auto shot = Screenshot(dir + "/capped");
  ASSERT_TRUE(shot);
  EXPECT_LE(at.top + at.height, shot->Height()) << screen;
  EXPECT_LE(at.left + at.width, shot->Width()) << screen;
  EXPECT_TRUE(player.Running());
}

TEST(WindowFit, SaveWindowStateGivesTheNextStartTheSameWindow) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("window-saved");
  std::string home = dir + "/home";
  WriteFile(home + "/.keep", "");
  RunCommand("/bin/ln", {"-s", std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel"});
  TWindowPlace sizedAt;
  {
    TPlayerProcess player({"--home", home, "--scale", "2", Fixture("extras/scaled.cmml")});
    std::string id = FindWindow(player.Pid());
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(WaitForWindow(dir + "/first", id, [&](const TSurface& s, const TWindowPlace& in) {
      return FindGame(s, in).width == kGameWidth * 2;
    }));
    Xdotool("windowmove " + id + " 100 100");
    TWindowPlace at = PlaceOf(id);
    Xdotool("windowsize " + id + " " + std::to_string(at.width + 170) + " " +
            std::to_string(at.height + 130));
    ASSERT_TRUE(WaitForWindow(dir + "/sized", id, [&](const TSurface& s, const TWindowPlace& in) {
      return FindGame(s, in).width == kGameWidth * 3;
    }));
    sizedAt = PlaceOf(id);
    // Options: Sound, Drawing Method, Show Status Bar, Save Window State.
    ChooseOption(id, sizedAt, 3, dir + "/save");
    for (int i = 0; i < 100 && !std::filesystem::exists(home + "/Temp/window-state.ini"); ++i) {
      WaitMs(100);
    }
    ASSERT_TRUE(std::filesystem::exists(home + "/Temp/window-state.ini"));
  }
  std::string state = ReadFile(home + "/Temp/window-state.ini");
  EXPECT_NE(state.find("width=" + std::to_string(sizedAt.width)), std::string::npos) << state;
  EXPECT_NE(state.find("statusBar=1"), std::string::npos) << state;
  // The next start: the same size and the game at the same scale.
  TPlayerProcess again({"--home", home, Fixture("extras/scaled.cmml")});
  std::string id = FindWindow(again.Pid());
  ASSERT_FALSE(id.empty());
  auto shown = WaitForWindow(dir + "/again", id, [&](const TSurface& s, const TWindowPlace& in) {
    return FindGame(s, in).width == kGameWidth * 3;
  });
  ASSERT_TRUE(shown);
  TWindowPlace at = PlaceOf(id);
  EXPECT_EQ(at.width, sizedAt.width);
  EXPECT_EQ(at.height, sizedAt.height);
}

// The status bar's panels: the frame rate, the frame number and the page's
// name are written into it while the game runs.
TEST(WindowFit, TheStatusBarShowsItsPanels) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("window-panels");
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR,
                         std::string(LUMOV_FIXTURES) + "/../../../examples/bounce/main.cmml"});
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  std::vector<std::pair<int, int>> words;
  auto shot = WaitForScreen(dir + "/panels", id, [&](const TSurface& s) {
    TWindowPlace at = PlaceOf(id);
    words = TextRuns(s, at.left, at.left + at.width, at.top + at.height - 16,
                     at.top + at.height - 3, true);
    return words.size() >= 3;
  });
  ASSERT_TRUE(shot);
  TWindowPlace at = PlaceOf(id);
  // Text in the first panels (frame rate, frame number) and at the right
  // end (the page's name).
  ASSERT_GE(words.size(), 3u);
  EXPECT_LT(words[0].first, at.left + 60);
  EXPECT_LT(words[1].first, at.left + 120);
  EXPECT_GT(words.back().first, at.left + at.width - 300);
}

}  // namespace
}  // namespace lumov::testing

namespace lumov::testing {
namespace {

// A game whose character fails in every frame until its class is fixed.
void WriteFailingGame(const std::string& dir, bool fixed) {
  WriteFile(dir + "/Ship.lumov", std::string("extends Char;\n"
                                             "function onGenerate() {\n"
                                             "  $screenWidth = 320;\n"
                                             "  $screenHeight = 240;\n"
                                             "  window = new Window();\n"
                                             "  window.setSize(320, 240, 0);\n"
                                             "  window.setPos(40, 40);\n"
                                             "}\n"
                                             "function action() {\n") +
                                     (fixed ? "  x = 1;\n" : "  x = 1 / 0;\n") + "}\n");
  // The page is written once: the fix is an edit of the class alone.
  if (fixed) return;
  WriteFile(dir + "/main.cmml",
            "<resourcelist name=\"main\">\n <resourcelist name=\"classes\">\n"
            "  <class name=\"Ship\" src=\"Ship.lumov\"/>\n </resourcelist>\n"
            " <resourcelist name=\"gen\">\n<generator className=\"Ship\" name=\"$ship\"/>\n"
            " </resourcelist>\n</resourcelist>\n");
}

// The error panel docks below the game (the window grows by it, the game
// keeps its place) and, once --watch has reloaded the fixed class, leaves.
TEST(WindowFit, TheErrorPanelDocksBelowTheGameAndLeavesWhenTheClassIsFixed) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("window-error-panel");
  WriteFailingGame(dir, false);
  std::string log = dir + "/log.txt";
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR, "--watch", "--log", log, dir + "/main.cmml"});
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitForText(log, "/Ship.lumov:10:")) << ReadFile(log);
  // Taller than the game and its two bars by the panel, which says which
  // process the error ended.
  TWindowPlace at;
  auto docked = WaitForWindow(dir + "/docked", id, [&](const TSurface& s, const TWindowPlace&) {
    at = PlaceOf(id);
    return s.Height() > 240 + 100;
  });
  ASSERT_TRUE(docked);
  const int withPanel = docked->Height();
  // The rows below the game (menu bar and 240 rows) down to the status bar
  // are the panel's: opaque, light, with text — mostly light pixels, some
  // dark ones.
  int dark = 0, all = 0;
  for (int y = 20 + 240 + 4; y < withPanel - 24; ++y) {
    for (int x = 0; x < 300; ++x, ++all) dark += Dark(docked->GetPixel(x, y)) ? 1 : 0;
  }
  EXPECT_GT(dark, 50);
  EXPECT_LT(dark, all / 4);
  // Its bar, below the menu bar and the game's 240 rows: "Errors 1", Clear,
  // Restart page, Hide. Restart page starts the page anew (it is loaded a
  // second time).
  std::vector<std::pair<int, int>> rows = TextRuns(*docked, 0, 300, 265, withPanel - 24, false);
  ASSERT_FALSE(rows.empty());
  std::vector<std::pair<int, int>> buttons =
      TextRuns(*docked, 0, 400, rows[0].first, rows[0].second + 1, true);
  ASSERT_GE(buttons.size(), 4u);
  at = PlaceOf(id);
  Xdotool("mousemove " + std::to_string(at.left + (buttons[2].first + buttons[2].second) / 2) +
          " " + std::to_string(at.top + (rows[0].first + rows[0].second) / 2) + " click 1");
  std::string pageLine = "Loading Page " + dir + "/main.cmml";
  for (int i = 0; i < 100; ++i) {
    std::string text = ReadFile(log);
    if (text.find(pageLine) != text.rfind(pageLine)) break;
    WaitMs(100);
  }
  std::string text = ReadFile(log);
  EXPECT_NE(text.find(pageLine), text.rfind(pageLine)) << "the page did not start anew\n" << text;
  // Fixed: the reload takes the error away, and the window its room.
  WriteFailingGame(dir, true);
  // Taken in place (its fields and methods stay) or by a reload of the page.
  std::string fixedLine = "Updated " + dir + "/Ship.lumov in place";
  for (int i = 0; i < 100; ++i) {
    std::string text = ReadFile(log);
    if (text.find(fixedLine) != std::string::npos ||
        text.find("Reloaded in") != std::string::npos) {
      break;
    }
    WaitMs(100);
  }
  auto gone = WaitForWindow(dir + "/gone", id, [&](const TSurface& s, const TWindowPlace&) {
    return s.Height() < withPanel - 50;
  });
  ASSERT_TRUE(gone);
  EXPECT_LT(gone->Height(), withPanel - 50);
  EXPECT_TRUE(player.Running());
}

}  // namespace
}  // namespace lumov::testing
