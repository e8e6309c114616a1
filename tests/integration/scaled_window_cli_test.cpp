// A game shown at twice its size in a real window on an X display (CI runs
// an Xvfb): every game pixel is a 2 x 2 block of the screen, and a click
// reaches the script at the game pixel under the pointer. The screen is read
// back with xwd; xdotool finds the window and clicks.
//
// Runs when LUMOV_WINDOW_TESTS is set and DISPLAY names a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "integration/cli_runner.h"
#include "render/surface.h"

extern char** environ;

namespace lumov::testing {
namespace {

uint32_t Be32(const std::string& d, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The whole screen as xwd writes it.
std::unique_ptr<TSurface> ScreenShot(const std::string& file) {
  if (RunCommand("/bin/sh", {"-c", "xwd -root -silent > '" + file + "'"}).exitCode != 0) {
    return nullptr;
  }
  std::string d = ReadFile(file);
  if (d.size() < 100) return nullptr;
  uint32_t headerSize = Be32(d, 0), width = Be32(d, 16), height = Be32(d, 20);
  uint32_t bytes = Be32(d, 44) / 8, bytesPerLine = Be32(d, 48), colours = Be32(d, 76);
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
  return shot;
}

std::string Sh(const std::string& command) {
  return RunCommand("/bin/sh", {"-c", command}).out;
}

TEST(ScaledWindow, EveryGamePixelIsABlockAndClicksArriveInGamePixels) {
  if (!std::getenv("LUMOV_WINDOW_TESTS") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set LUMOV_WINDOW_TESTS=1 with a display";
  }
  if (Sh("command -v xdotool").empty() || Sh("command -v xwd").empty()) {
    GTEST_SKIP() << "xdotool and xwd are needed";
  }
  TDisplayTurn turn;
  std::string dir = MakeScratchDir("scaled-window");
  std::string out = dir + "/out.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {LUMOV_BIN, "--home", LUMOV_BUILD_DIR,
                                  "--scale", "2",      Fixture("extras/scaled.cmml")};
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, LUMOV_BIN, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  struct TEnd {
    pid_t pid;
    ~TEnd() {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } end{pid};

  std::string id = Sh("timeout 20 xdotool search --sync --onlyvisible --pid " +
                      std::to_string(pid) + " | head -1");
  ASSERT_FALSE(id.empty());
  id = id.substr(0, id.find('\n'));
  // The game moves its window when it starts: the place is read each time.
  int left = -1, top = -1;
  auto place = [&] {
    std::string geometry = Sh("xdotool getwindowgeometry --shell " + id);
    auto value = [&](const char* key) {
      size_t at = geometry.find(key);
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + std::strlen(key));
    };
    left = value("X=");
    top = value("Y=");
  };

  // The game's top row on the screen is the first red row below the menus.
  std::unique_ptr<TSurface> shot;
  int gameTop = -1;
  for (int i = 0; i < 150 && gameTop < 0; ++i) {
    Sh("xdotool windowraise " + id + " windowfocus " + id);
    place();
    shot = ScreenShot(dir + "/screen.xwd");
    for (int y = top; shot && left >= 0 && y < top + 80; ++y) {
      if (shot->GetPixel(left + 1, y) == 0xFF0000u && shot->GetPixel(left + 318, y) == 0x0000FFu) {
        gameTop = y;
        break;
      }
    }
    if (gameTop < 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_GE(gameTop, 0) << "the game never showed";
  // 160 game pixels across are 320 screen pixels: red to 159, blue from 160.
  EXPECT_EQ(shot->GetPixel(left + 159, gameTop + 10), 0xFF0000u);
  EXPECT_EQ(shot->GetPixel(left + 160, gameTop + 10), 0x0000FFu);
  EXPECT_EQ(shot->GetPixel(left + 319, gameTop + 239), 0x0000FFu);
  // The white game pixel (40, 60) is the block (80..81, 120..121).
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      EXPECT_EQ(shot->GetPixel(left + 80 + dx, gameTop + 120 + dy), 0xFFFFFFu) << dx << dy;
    }
  }
  EXPECT_EQ(shot->GetPixel(left + 82, gameTop + 120), 0xFF0000u);
  EXPECT_EQ(shot->GetPixel(left + 80, gameTop + 122), 0xFF0000u);

  // A click on screen pixel (201, 101) of the game is game pixel (100, 50).
  Sh("xdotool mousemove " + std::to_string(left + 201) + " " + std::to_string(gameTop + 101) +
     " click 1");
  bool seen = false;
  for (int i = 0; i < 100 && !seen; ++i) {
    seen = ReadFile(out).find("down 100,50") != std::string::npos;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(seen) << ReadFile(out);
}

}  // namespace
}  // namespace lumov::testing
