// The demo in a real window on an X display (CI runs an Xvfb for it): the
// window shows the menu bar, the game and the status bar, the paddle follows
// the pointer, and real key events (XTest, through xdotool) steer it many
// frames after the start. The screen is read back with xwd (screen_support.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "integration/cli_runner.h"
#include "integration/screen_support.h"

namespace lumov::testing {
namespace {

// The paddle's row holds its colour in a run of 120 pixels; answers the
// run's centre on the screen, -1 when there is no paddle.
int PaddleCentre(const TSurface& s, int row) {
  int first = -1, last = -1;
  for (int x = 0; x < s.Width(); ++x) {
    if (s.GetPixel(x, row) == 0xF0F0F0u) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 ? -1 : (first + last) / 2;
}

TEST(WindowOnScreen, TheDemoShowsMenusAndStatusBarAndRealKeysSteerThePaddle) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("window-demo");
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR,
                         std::string(LUMOV_FIXTURES) + "/../../../examples/bounce/main.cmml"});
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  TWindowPlace place = PlaceOf(id);
  ASSERT_GE(place.left, 0);
  const int left = place.left, top = place.top;
  // The game runs once its score band shows below the menu bar.
  auto first = WaitForScreen(dir + "/first", id, [&](const TSurface& s) {
    for (int y = top; y < top + 60; ++y) {
      if (s.GetPixel(left + 5, y) == 0x202020u) return true;
    }
    return false;
  });
  ASSERT_TRUE(first);
  ASSERT_TRUE(player.Running());
  // The menu bar: a light band with dark captions across the top.
  int lightBand = 0, darkText = 0;
  for (int x = left; x < left + 200; ++x) {
    for (int y = top; y < top + 18; ++y) {
      uint32_t p = first->GetPixel(x, y);
      if ((p & 0xFF) > 0xC0) ++lightBand;
      if ((p & 0xFF) < 0x60) ++darkText;
    }
  }
  EXPECT_GT(lightBand, 2000);
  EXPECT_GT(darkText, 20);
  // The game below it: the score line's band and the background colour.
  int gameTop = top;
  while (gameTop < top + 60 && first->GetPixel(left + 5, gameTop) != 0x202020u) ++gameTop;
  ASSERT_LT(gameTop, top + 60) << "no score band below the menu bar";
  EXPECT_GT(gameTop, top + 10);
  EXPECT_EQ(first->GetPixel(left + 400, gameTop + 300), 0x202030u);
  // The status bar: light again below the 600 rows of the game.
  EXPECT_GT(first->GetPixel(left + 400, gameTop + 600 + 8) & 0xFF, 0xC0u);
  int paddleRow = gameTop + 560;

  // The pointer moves into the window: the paddle goes where it is.
  auto paddleAt = [&](int x) {
    return [&, x](const TSurface& s) { return std::abs(PaddleCentre(s, paddleRow) - x) <= 2; };
  };
  Xdotool("mousemove " + std::to_string(left + 250) + " " + std::to_string(gameTop + 300));
  auto followed = WaitForScreen(dir + "/mouse", id, paddleAt(left + 250));
  ASSERT_TRUE(followed);
  EXPECT_NEAR(PaddleCentre(*followed, paddleRow), left + 250, 2);

  // The right arrow held, long after the first frame, until the paddle is at
  // the right edge.
  Xdotool("keydown Right");
  auto steered = WaitForScreen(dir + "/keys", id, paddleAt(left + 740));
  Xdotool("keyup Right");
  ASSERT_TRUE(steered);
  EXPECT_NEAR(PaddleCentre(*steered, paddleRow), left + 740, 2);

  // And the left arrow, tapped: nine pixels to the left.
  WaitMs(300);
  Xdotool("key Left");
  auto tapped = WaitForScreen(dir + "/tap", id, paddleAt(left + 731));
  ASSERT_TRUE(tapped);
  EXPECT_NEAR(PaddleCentre(*tapped, paddleRow), left + 731, 2);
  EXPECT_TRUE(player.Running());
}

}  // namespace
}  // namespace lumov::testing
