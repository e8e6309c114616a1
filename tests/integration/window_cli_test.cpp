// The demo in a real window on an X display (CI runs an Xvfb for it): the
// window shows the menu bar, the game and the status bar, the paddle follows
// the pointer, and real key events (XTest, through xdotool) steer it many
// frames after the start. The screen is read back with xwd (screen_support.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "integration/cli_runner.h"
#include "integration/screen_support.h"
#include "platform/gif/gif_writer.h"
#include "platform/png/png_codec.h"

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

// The game's 800 x 600 pixels on the screen, row after row.
std::vector<uint32_t> GamePixels(const TSurface& s, int left, int top) {
  std::vector<uint32_t> pixels;
  for (int y = top; y < top + 600 && y < s.Height(); ++y) {
    for (int x = left; x < left + 800 && x < s.Width(); ++x) pixels.push_back(s.GetPixel(x, y));
  }
  return pixels;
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

  // And the left arrow, tapped: nine pixels to the left. The game first runs
  // frames with no key held (else the tap would join the hold): the ball
  // moves on twice after the key went up.
  for (int frames = 0; frames < 2; ++frames) {
    const std::unique_ptr<TSurface> before = Screenshot(dir + "/released");
    ASSERT_TRUE(before);
    auto later = WaitForScreen(dir + "/released", id, [&](const TSurface& s) {
      return GamePixels(s, left, gameTop) != GamePixels(*before, left, gameTop);
    });
    ASSERT_TRUE(later);
    ASSERT_NE(GamePixels(*later, left, gameTop), GamePixels(*before, left, gameTop))
        << "the game stands still";
  }
  Xdotool("key Left");
  auto tapped = WaitForScreen(dir + "/tap", id, paddleAt(left + 731));
  ASSERT_TRUE(tapped);
  EXPECT_NEAR(PaddleCentre(*tapped, paddleRow), left + 731, 2);
  EXPECT_TRUE(player.Running());
}

// The status bar's message panel lies between its frame rate, frame number
// and Paused panels at the left and its page and warnings panels at the
// right: its pixels, one row after the other.
constexpr int kMessageLeft = 172, kMessageRightMargin = 210;
std::vector<uint32_t> StatusMessageArea(const TSurface& s, const TWindowPlace& at) {
  std::vector<uint32_t> pixels;
  for (int y = at.top + at.height - 16; y < at.top + at.height - 2; ++y) {
    for (int x = at.left + kMessageLeft; x < at.left + at.width - kMessageRightMargin; ++x)
      pixels.push_back(s.GetPixel(x, y));
  }
  return pixels;
}

bool Dark(uint32_t p) {
  return (p & 0xFF) < 0x80 && (p >> 8 & 0xFF) < 0x80 && (p >> 16 & 0xFF) < 0x80;
}

int DarkPixels(const std::vector<uint32_t>& area) {
  return static_cast<int>(std::count_if(area.begin(), area.end(), Dark));
}

// Whether the message ends before the bar does (a name cut off at the
// window's edge would reach it): the last 40 columns hold no text.
bool EndsBeforeTheEdge(const std::vector<uint32_t>& area, const TWindowPlace& at) {
  const size_t width = static_cast<size_t>(at.width - kMessageLeft - kMessageRightMargin);
  for (size_t i = 0; i < area.size(); ++i) {
    if (i % width >= width - 40 && Dark(area[i])) return false;
  }
  return true;
}

// The file a capture line of the log names ("Screenshot saved PATH").
std::string NamedFile(const std::string& log, const std::string& lead) {
  size_t at = log.find(lead);
  if (at == std::string::npos) return {};
  at += lead.size();
  size_t end = log.find_first_of(" \n", at);
  return log.substr(at, end - at);
}

// Whether the game saw the key held (its count above 0) in a frame after
// the first: lines "FRAME F6=N F8=N".
bool GameSawKey(const std::string& out, const std::string& key) {
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t at = line.find(key + "=");
    if (at != std::string::npos && std::atoi(line.c_str()) > 1 &&
        std::atoi(line.c_str() + at + key.size() + 1) > 0) {
      return true;
    }
  }
  return false;
}

TEST(WindowOnScreen, F6AndF8NameTheirFilesInTheStatusBarAndStillReachTheGame) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("window-capture");
  std::string captures = dir + "/captures", log = dir + "/log.txt", out = dir + "/out.txt";
  WriteFile(captures + "/.keep", "");
  // The captures go to the folder the player was started in.
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR, "--log", log, Fixture("extras/keys.cmml")}, out,
                        captures);
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitForText(out, "\n20 F6=")) << "the game never ran";
  TWindowPlace at = PlaceOf(id);
  ASSERT_GT(at.height, 600);

  // Before any capture the bar is drawn (light, with its panels) and says
  // nothing beside them.
  auto before = WaitForScreen(dir + "/before", id, [&](const TSurface& s) {
    return (s.GetPixel(at.left + 100, at.top + at.height - 10) & 0xFF) > 0xC0;
  });
  ASSERT_TRUE(before);
  std::vector<uint32_t> empty = StatusMessageArea(*before, at);
  EXPECT_EQ(DarkPixels(empty), 0);

  // F6, many frames after the start: a PNG of the picture, its name in the
  // log and in the bar.
  Xdotool("windowfocus " + id + " key F6");
  ASSERT_TRUE(WaitForText(log, "Screenshot saved " + captures + "/lumov-")) << ReadFile(log);
  std::string png = NamedFile(ReadFile(log), "Screenshot saved ");
  std::string bytes = ReadFile(png);
  TPngDecodeResult picture =
      DecodePngPixels(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(picture.ok) << png;
  EXPECT_EQ(picture.picture.width, 800);
  EXPECT_EQ(picture.picture.height, 600);
  std::vector<uint32_t> shotNamed;
  auto named = WaitForScreen(dir + "/screenshot", id, [&](const TSurface& s) {
    shotNamed = StatusMessageArea(s, at);
    return DarkPixels(shotNamed) > 100;
  });
  EXPECT_GT(DarkPixels(shotNamed), 100) << "the bar shows no file name";
  EXPECT_TRUE(EndsBeforeTheEdge(shotNamed, at));

  // F8 starts a recording, F8 again ends it: each line in the log and, in
  // turn, in the bar.
  Xdotool("windowfocus " + id + " key F8");
  ASSERT_TRUE(WaitForText(log, "Recording GIF " + captures + "/lumov-")) << ReadFile(log);
  std::vector<uint32_t> recording;
  WaitForScreen(dir + "/recording", id, [&](const TSurface& s) {
    recording = StatusMessageArea(s, at);
    return DarkPixels(recording) > 100 && recording != shotNamed;
  });
  EXPECT_NE(recording, shotNamed) << "the bar still names the screenshot";
  EXPECT_TRUE(EndsBeforeTheEdge(recording, at));
  WaitMs(500);
  Xdotool("windowfocus " + id + " key F8");
  ASSERT_TRUE(WaitForText(log, "GIF saved " + captures + "/lumov-")) << ReadFile(log);
  std::vector<uint32_t> saved;
  WaitForScreen(dir + "/saved", id, [&](const TSurface& s) {
    saved = StatusMessageArea(s, at);
    return DarkPixels(saved) > 100 && saved != recording;
  });
  EXPECT_NE(saved, recording) << "the bar still says a recording runs";
  EXPECT_TRUE(EndsBeforeTheEdge(saved, at));
  std::string gif = NamedFile(ReadFile(log), "GIF saved ");
  EXPECT_EQ(gif, NamedFile(ReadFile(log), "Recording GIF "));
  std::vector<TGifFrame> frames;
  std::string error;
  ASSERT_TRUE(ReadGifFile(gif, frames, error)) << gif << ": " << error;
  EXPECT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.front().picture.width, 800);

  // The keys reached getkey as every other key does.
  EXPECT_TRUE(GameSawKey(ReadFile(out), "F6"));
  EXPECT_TRUE(GameSawKey(ReadFile(out), "F8"));
  EXPECT_TRUE(player.Running());
}

// The left edge of the still game's square (script colour 0xFF0000, shown
// as 0x0000FF) on a screen row, -1 when it is not there.
int SquareLeft(const TSurface& s, int row) {
  for (int x = 0; x < s.Width(); ++x) {
    if (s.GetPixel(x, row) == 0x0000FFu) return x;
  }
  return -1;
}

// A part of the screen, row after row.
std::vector<uint32_t> Area(const TSurface& s, int left, int top, int width, int height) {
  std::vector<uint32_t> pixels;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) pixels.push_back(s.GetPixel(x, y));
  }
  return pixels;
}

// A game whose picture stays the same for many frames: the window keeps
// showing it, a change after a long still spell reaches the screen, and a
// menu opened over the picture and closed again leaves the picture as the
// game draws it.
TEST(WindowOnScreen, AStillPictureStaysAndItsChangesAndAClosedMenuShowAtOnce) {
  if (std::string why = WhyNoWindowTests(); !why.empty()) GTEST_SKIP() << why;
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("window-still");
  TPlayerProcess player({"--home", LUMOV_BUILD_DIR, Fixture("extras/still.cmml")});
  std::string id = FindWindow(player.Pid());
  ASSERT_FALSE(id.empty());
  TWindowPlace at = PlaceOf(id);
  ASSERT_GT(at.height, 600);
  // The square's rows are 200 to 259 of the game, below the menu bar.
  int row = -1;
  auto first = WaitForScreen(dir + "/first", id, [&](const TSurface& s) {
    for (int y = at.top; y < at.top + 300 && row < 0; ++y) {
      if (SquareLeft(s, y) >= 0) row = y + 30;
    }
    return row >= 0;
  });
  ASSERT_TRUE(first);
  const int start = SquareLeft(*first, row);
  EXPECT_EQ(start, at.left + 100);

  // Many still frames later the same picture; then Space moves the square.
  WaitMs(1500);
  auto still = Screenshot(dir + "/still");
  ASSERT_TRUE(still);
  EXPECT_EQ(SquareLeft(*still, row), start);
  Xdotool("windowfocus " + id + " key space");
  auto moved = WaitForScreen(dir + "/moved", id,
                             [&](const TSurface& s) { return SquareLeft(s, row) == start + 100; });
  ASSERT_TRUE(moved);
  EXPECT_EQ(SquareLeft(*moved, row), start + 100);
  const std::vector<uint32_t> game = Area(*moved, at.left, at.top + 22, 400, 300);

  // The first menu opened over the picture, then closed by a second click
  // on its caption: the game's picture again, pixel for pixel.
  const std::string caption = std::to_string(at.left + 20) + " " + std::to_string(at.top + 9);
  Xdotool("mousemove " + caption + " click 1");
  auto open = WaitForScreen(dir + "/menu", id, [&](const TSurface& s) {
    return Area(s, at.left, at.top + 22, 400, 300) != game;
  });
  ASSERT_TRUE(open);
  ASSERT_NE(Area(*open, at.left, at.top + 22, 400, 300), game) << "no menu over the picture";
  Xdotool("mousemove " + caption + " click 1");
  auto closed = WaitForScreen(dir + "/closed", id, [&](const TSurface& s) {
    return Area(s, at.left, at.top + 22, 400, 300) == game;
  });
  ASSERT_TRUE(closed);
  EXPECT_EQ(Area(*closed, at.left, at.top + 22, 400, 300), game);
  EXPECT_TRUE(player.Running());
}

}  // namespace
}  // namespace lumov::testing
