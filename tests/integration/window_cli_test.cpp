// The demo in a real window on an X display (CI runs an Xvfb for it): the
// window shows the menu bar, the game and the status bar, the paddle follows
// the pointer, and real key events (XTest, through xdotool) steer it many
// frames after the start. The screen is read back with xwd.
//
// Runs when LUMOV_WINDOW_TESTS is set and DISPLAY names a display; set
// LUMOV_WINDOW_SHOTS to a folder to keep the screenshots as PNG files.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "integration/cli_runner.h"
#include "render/image_codec.h"
#include "render/surface.h"

extern char** environ;

namespace lumov::testing {
namespace {

bool HaveTool(const std::string& name) {
  return RunCommand("/bin/sh", {"-c", "command -v " + name}).exitCode == 0;
}

// The player, running until the test ends it by its pid.
class TRunningPlayer {
 public:
  explicit TRunningPlayer(const std::vector<std::string>& args) {
    std::vector<std::string> all = {LUMOV_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, LUMOV_BIN, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~TRunningPlayer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_t Pid() const { return pid_; }
  bool Running() {
    int status = 0;
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  pid_t pid_ = -1;
};

uint32_t Be32(const std::string& d, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The whole screen as xwd writes it (a header, a colour map, then rows of
// pixels of 3 or 4 bytes, least significant byte first).
std::unique_ptr<TSurface> Screenshot(const std::string& file) {
  TCommandResult r = RunCommand("/bin/sh", {"-c", "xwd -root -silent > '" + file + "'"});
  if (r.exitCode != 0) return nullptr;
  std::string d = ReadFile(file);
  if (d.size() < 100) return nullptr;
  uint32_t headerSize = Be32(d, 0), width = Be32(d, 16), height = Be32(d, 20);
  uint32_t bitsPerPixel = Be32(d, 44), bytesPerLine = Be32(d, 48), colours = Be32(d, 76);
  uint32_t bytes = bitsPerPixel / 8;
  size_t pixels = headerSize + size_t{colours} * 12;
  if (bytes < 3 || d.size() < pixels + size_t{bytesPerLine} * height) return nullptr;
  auto shot = TSurface::Create(static_cast<int32_t>(width), static_cast<int32_t>(height));
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      size_t at = pixels + size_t{y} * bytesPerLine + size_t{x} * bytes;
      auto c = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])); };
      shot->SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y),
                     c(0) | c(1) << 8 | c(2) << 16);
    }
  }
  if (const char* keep = std::getenv("LUMOV_WINDOW_SHOTS")) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    WriteFile(std::string(keep) + "/" + name + ".png", EncodePng(*shot));
  }
  return shot;
}

void Xdotool(const std::string& args) {
  RunCommand("/bin/sh", {"-c", "xdotool " + args});
}

void Wait(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The player's window: its id and the top left corner on the screen.
bool FindWindow(pid_t pid, std::string& id, int& x, int& y) {
  TCommandResult found = RunCommand(
      "/bin/sh",
      {"-c", "timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid)});
  if (found.exitCode != 0 || found.out.empty()) return false;
  id = found.out.substr(0, found.out.find('\n'));
  TCommandResult r = RunCommand("/bin/sh", {"-c", "xdotool getwindowgeometry --shell " + id});
  auto value = [&](const char* key) {
    size_t at = r.out.find(key);
    return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + std::strlen(key));
  };
  x = value("X=");
  y = value("Y=");
  return x >= 0 && y >= 0;
}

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

// Screenshots until one satisfies the check, for at most 30 seconds (a busy
// machine runs the player slowly); answers the last one. The window is kept
// on top and given the keyboard meanwhile: other tests' windows may appear
// on the same display, and the demo pauses while its window is inactive.
template <typename TCheck>
std::unique_ptr<TSurface> WaitForScreen(const std::string& file, const std::string& window,
                                        TCheck check) {
  std::unique_ptr<TSurface> shot;
  for (int i = 0; i < 150; ++i) {
    Xdotool("windowraise " + window + " windowfocus " + window);
    shot = Screenshot(file);
    if (shot && check(*shot)) break;
    Wait(200);
  }
  return shot;
}

TEST(WindowOnScreen, TheDemoShowsMenusAndStatusBarAndRealKeysSteerThePaddle) {
  if (!std::getenv("LUMOV_WINDOW_TESTS") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set LUMOV_WINDOW_TESTS=1 with a display";
  }
  if (!HaveTool("xdotool") || !HaveTool("xwd")) GTEST_SKIP() << "xdotool and xwd are needed";
  std::string dir = MakeScratchDir("window-demo");
  TRunningPlayer player({"--home", LUMOV_BUILD_DIR,
                         std::string(LUMOV_FIXTURES) + "/../../../examples/bounce/main.cmml"});
  std::string id;
  int left = 0, top = 0;
  ASSERT_TRUE(FindWindow(player.Pid(), id, left, top));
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
  Wait(300);
  Xdotool("key Left");
  auto tapped = WaitForScreen(dir + "/tap", id, paddleAt(left + 731));
  ASSERT_TRUE(tapped);
  EXPECT_NEAR(PaddleCentre(*tapped, paddleRow), left + 731, 2);
  EXPECT_TRUE(player.Running());
}

}  // namespace
}  // namespace lumov::testing
