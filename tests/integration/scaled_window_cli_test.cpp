// A game shown larger than its size on an X display (CI runs an Xvfb): at
// twice its size in a window, and full screen at the largest whole scale that
// fits the screen, centred with bands. Every game pixel is a square block of
// the screen, and a click reaches the script at the game pixel under the
// pointer. The screen is read back with xwd, xdotool clicks and presses keys
// (screen_support.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "integration/cli_runner.h"
#include "integration/screen_support.h"

namespace lumov::testing {
namespace {

// The fixture's game: 160 x 120, red left half, blue right half, a white
// pixel at (40, 60), bands in its background colour.
constexpr int kGameWidth = 160, kGameHeight = 120;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBands = 0x204060;

// The game's top row in a window: the first row below the menu bar (light
// grey across the window's top) that is red at the left and blue at the
// right edge (n screen pixels a game pixel); -1 while the screen shows
// something else there.
int GameTopInWindow(const TSurface& shot, const TWindowPlace& at, int n) {
  auto light = [](uint32_t p) { return (p & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0; };
  if (at.left < 0 || !light(shot.GetPixel(at.left + n * kGameWidth / 2, at.top + 2))) return -1;
  for (int y = at.top; y < at.top + 80; ++y) {
    if (shot.GetPixel(at.left + 1, y) == kRed &&
        shot.GetPixel(at.left + kGameWidth * n - 2, y) == kBlue) {
      return y;
    }
  }
  return -1;
}

// Every game pixel is the n x n block at (left, top) + n * (x, y).
void ExpectBlocks(const TSurface& shot, int left, int top, int n) {
  auto block = [&](int gx, int gy, uint32_t colour) {
    for (int dy = 0; dy < n; ++dy) {
      for (int dx = 0; dx < n; ++dx) {
        ASSERT_EQ(shot.GetPixel(left + gx * n + dx, top + gy * n + dy), colour)
            << "game (" << gx << "," << gy << ") +" << dx << "," << dy;
      }
    }
  };
  block(0, 0, kRed);
  block(79, 10, kRed);
  block(80, 10, kBlue);
  block(159, 119, kBlue);
  block(40, 60, kWhite);
  block(41, 60, kRed);
  block(40, 61, kRed);
}

// A click at a screen position, the pointer jumping there and pressing at
// once (as a touch does); waits for the game's line.
bool ClickReaches(int x, int y, const std::string& out, const std::string& line) {
  Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  return WaitForText(out, line);
}

TEST(ScaledWindow, EveryGamePixelIsABlockAndClicksArriveInGamePixels) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("scaled-window");
  std::string out = dir + "/out.txt";
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR, "--scale", "2", Fixture("extras/scaled.cmml")},
                        out);
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  // The game moves its window when it starts: the place is read each time.
  TWindowPlace at;
  int gameTop = -1;
  auto shot = WaitForScreen(dir + "/screen.xwd", id, [&](const TSurface& s) {
    at = PlaceOf(id);
    gameTop = GameTopInWindow(s, at, 2);
    return gameTop >= 0;
  });
  ASSERT_GE(gameTop, 0) << "the game never showed";
  EXPECT_EQ(at.width, 2 * kGameWidth);
  ExpectBlocks(*shot, at.left, gameTop, 2);
  // A click on screen pixel (201, 101) of the game is game pixel (100, 50).
  EXPECT_TRUE(ClickReaches(at.left + 201, gameTop + 101, out, "down 100,50")) << ReadFile(out);
}

TEST(ScaledWindow, FullScreenFitsTheGameAtAWholeScaleAndF11GoesToTheWindowAndBack) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("full-screen");
  std::string out = dir + "/out.txt";
  TPlayerProcess player(
      {"--home", LUMOV_BUILD_DIR, "--scale", "2", "FULLSCREEN", Fixture("extras/scaled.cmml")},
      out);
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());

  // Where the game must be, from the screen's size: n times its size fits,
  // the display is the screen divided by n, the game is in its middle.
  std::unique_ptr<TSurface> first = Screenshot(dir + "/size.xwd");
  ASSERT_TRUE(first);
  const int width = first->Width(), height = first->Height();
  const int n = std::min(width / kGameWidth, height / kGameHeight);
  ASSERT_GE(n, 2) << "a screen of " << width << "x" << height << " is too small for this test";
  const int displayWidth = width / n, displayHeight = height / n;
  const int left = (width - displayWidth * n) / 2 + (displayWidth - kGameWidth) / 2 * n;
  const int top = (height - displayHeight * n) / 2 + (displayHeight - kGameHeight) / 2 * n;
  auto shot = WaitForScreen(dir + "/full.xwd", id, [&](const TSurface& s) {
    return s.GetPixel(left, top) == kRed &&
           s.GetPixel(left + kGameWidth * n - 1, top + kGameHeight * n - 1) == kBlue;
  });
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->GetPixel(left, top), kRed)
      << "the game is not at (" << left << "," << top << ") at " << n << "x";
  EXPECT_EQ(PlaceOf(id).width, width);
  ExpectBlocks(*shot, left, top, n);
  // The bands around it, in the game's background colour, on every side
  // where there is room; what the division by n leaves over is black.
  const int right = left + kGameWidth * n, bottom = top + kGameHeight * n;
  if (left > 0) {
    EXPECT_EQ(shot->GetPixel(left - 1, top), kBands);
  }
  if (right < width) {
    EXPECT_EQ(shot->GetPixel(right, bottom - 1), kBands);
  }
  if (top > 0) {
    EXPECT_EQ(shot->GetPixel(left, top - 1), kBands);
  }
  if (bottom < height) {
    EXPECT_EQ(shot->GetPixel(right - 1, bottom), kBands);
  }
  if (width % n != 0) {
    EXPECT_EQ(shot->GetPixel(0, height / 2), 0u);
  }
  if (height % n != 0) {
    EXPECT_EQ(shot->GetPixel(width / 2, 0), 0u);
  }

  // A click in the band reaches nothing; clicks on the game reach the game
  // pixel under the pointer, at any screen pixel of its block.
  if (left >= 2) {
    Xdotool("mousemove " + std::to_string(left - 2) + " " + std::to_string(top + 10) + " click 1");
  }
  EXPECT_TRUE(ClickReaches(left + 100 * n + n / 2, top + 50 * n, out, "down 100,50"));
  EXPECT_TRUE(ClickReaches(right - 1, bottom - 1, out, "down 159,119"));
  EXPECT_EQ(ReadFile(out), "down 100,50\ndown 159,119\n");

  // F11: a window again, at its own scale and where the game put it.
  Xdotool("key F11");
  TWindowPlace at;
  int gameTop = -1;
  auto window = WaitForScreen(dir + "/window.xwd", id, [&](const TSurface& s) {
    at = PlaceOf(id);
    gameTop = at.width == 2 * kGameWidth ? GameTopInWindow(s, at, 2) : -1;
    return gameTop >= 0;
  });
  ASSERT_GE(gameTop, 0) << "no window at 2x after F11";
  EXPECT_EQ(at.left, 900);
  ExpectBlocks(*window, at.left, gameTop, 2);
  EXPECT_TRUE(ClickReaches(at.left + 201, gameTop + 101, out, "down 100,50\ndown 159,119\ndown"));
  EXPECT_EQ(ReadFile(out), "down 100,50\ndown 159,119\ndown 100,50\n");

  // And F11 from the window: full screen again, the game where it was.
  Xdotool("key F11");
  auto again = WaitForScreen(dir + "/again.xwd", id, [&](const TSurface& s) {
    return PlaceOf(id).width == width && s.GetPixel(left, top) == kRed &&
           s.GetPixel(right - 1, bottom - 1) == kBlue;
  });
  ASSERT_TRUE(again);
  EXPECT_EQ(PlaceOf(id).width, width) << "F11 did not go back to full screen";
  ExpectBlocks(*again, left, top, n);
  EXPECT_TRUE(player.Running());
}

}  // namespace
}  // namespace lumov::testing
