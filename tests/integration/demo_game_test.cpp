// The demo game plays headless: its page loads, its characters act every
// frame, and the frames show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

namespace lumov::testing {
namespace {

std::string DemoPage() {
  return std::string(LUMOV_FIXTURES) + "/../../../examples/bounce/main.cmml";
}

TEST(DemoGame, BouncePlaysHeadlessAndDrawsItsCharacters) {
  std::string dir = MakeScratchDir("demo-bounce");
  std::string shot = dir + "/shot.png";
  std::string audio = dir + "/audio.wav";
  auto r = RunLumov({"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock", "--frames", "90",
                     "--log", dir + "/log.txt", "--screenshot", shot, "--record-audio", audio,
                     DemoPage()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string log = ReadFile(dir + "/log.txt");
  EXPECT_NE(log.find("Loading Page"), std::string::npos) << log;
  EXPECT_EQ(log.find("[message box]"), std::string::npos) << log;

  std::string png = ReadFile(shot);
  TImageDecodeResult image = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  ASSERT_TRUE(image.surface) << image.error;
  const TSurface& s = *image.surface;
  EXPECT_EQ(s.Width(), 800);
  EXPECT_EQ(s.Height(), 600);
  // $bgcolor 3153952 is 0x302020 as BGR: the frame shows it as 0x202030.
  EXPECT_EQ(s.GetPixel(400, 300), 0x202030u);
  // The score line's band at the top, and the paddle near the bottom.
  EXPECT_EQ(s.GetPixel(5, 30), 0x202020u);
  // A ball met the paddle within 90 frames: its sound is in the recording.
  std::string wav = ReadFile(audio);
  ASSERT_GT(wav.size(), 44u);
  bool sounded = false;
  for (size_t i = 44; i + 1 < wav.size() && !sounded; i += 2) {
    sounded = wav[i] != 0 || wav[i + 1] != 0;
  }
  EXPECT_TRUE(sounded);

  bool paddle = false;
  for (int32_t x = 0; x < 800 && !paddle; ++x) paddle = s.GetPixel(x, 560) == 0xF0F0F0u;
  EXPECT_TRUE(paddle);
}

}  // namespace
}  // namespace lumov::testing

namespace lumov::testing {
namespace {

TEST(DemoGame, TheRightArrowMovesThePaddleToTheRightEdge) {
  std::string dir = MakeScratchDir("demo-keys");
  WriteFile(dir + "/input.txt", "1 key down RIGHT\n40 key up RIGHT\n");
  std::string shot = dir + "/shot.png";
  auto r = RunLumov({"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock", "--frames", "45",
                     "--input", dir + "/input.txt", "--screenshot", shot,
                     std::string(LUMOV_FIXTURES) + "/../../../examples/bounce/main.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string png = ReadFile(shot);
  TImageDecodeResult image = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  ASSERT_TRUE(image.surface) << image.error;
  EXPECT_EQ(image.surface->GetPixel(795, 560), 0xF0F0F0u);  // the paddle at the edge
  EXPECT_NE(image.surface->GetPixel(400, 560), 0xF0F0F0u);  // no longer in the middle
}

}  // namespace
}  // namespace lumov::testing

namespace lumov::testing {
namespace {

TEST(DemoGame, WithoutAPageThePlayerPlaysTheFinishedGameBelowHome) {
  // A home with the kernel library and the demo as its finished game (Usr).
  std::string dir = MakeScratchDir("demo-finished");
  std::filesystem::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel",
                                            dir + "/Kernel");
  std::filesystem::copy(std::string(LUMOV_FIXTURES) + "/../../../examples/bounce", dir + "/Usr",
                        std::filesystem::copy_options::recursive);
  auto r = RunLumov({"--home", dir, "--headless", "--virtual-clock", "--frames", "10", "--log",
                     dir + "/log.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string log = ReadFile(dir + "/log.txt");
  EXPECT_NE(log.find("Loading Page"), std::string::npos) << log;
  EXPECT_NE(log.find("Usr/main.cmml"), std::string::npos) << log;
}

}  // namespace
}  // namespace lumov::testing

namespace lumov::testing {
namespace {

// A copy of the demo with one more character that prints the paddle's place
// every frame, after the paddle has moved.
std::string TracedDemo(const std::string& dir) {
  std::filesystem::copy(std::string(LUMOV_FIXTURES) + "/../../../examples/bounce", dir,
                        std::filesystem::copy_options::recursive);
  WriteFile(dir + "/Tracer.lumov",
            "extends Char;\nfunction action() {\n  print(\"paddle \" + $paddle.x);\n}\n"
            "function draw() {\n}\n");
  std::string page = ReadFile(dir + "/main.cmml");
  auto insertAfter = [&](const std::string& anchor, const std::string& line) {
    size_t at = page.find(anchor);
    ASSERT_NE(at, std::string::npos) << anchor;
    page.insert(at + anchor.size(), "\n" + line);
  };
  insertAfter("<class name=\"Hud\" src=\"Hud.lumov\" category=\"game\"/>",
              "<class name=\"Tracer\" src=\"Tracer.lumov\" category=\"game\"/>");
  insertAfter("<generator className=\"Hud\" name=\"$hud\"/>",
              "<generator className=\"Tracer\" name=\"$tracer\"/>");
  WriteFile(dir + "/main.cmml", page);
  return dir + "/main.cmml";
}

std::vector<int> PaddlePlaces(const std::string& log) {
  std::vector<int> places;
  size_t at = 0;
  while ((at = log.find("paddle ", at)) != std::string::npos) {
    at += 7;
    places.push_back(std::atoi(log.c_str() + at));
  }
  return places;
}

// A minute of play, the way a person plays: the mouse moves the paddle to
// where the pointer goes, arrows and A/D held for a while move it 9 pixels a
// frame, a key tapped between two frames moves it once. Every frame's place
// is checked against what the paddle's rules give.
TEST(DemoGame, AScriptedMinuteWithKeysAndMouseSteersThePaddleEveryTime) {
  constexpr int kFrames = 3600;
  struct TEvent {
    int frame;
    std::string text;  // the input script's line without the frame
  };
  std::vector<TEvent> events;
  const char* keys[] = {"RIGHT", "LEFT", "D", "A"};
  for (int s = 0; s < 23; ++s) {
    int start = 30 + s * 150;
    events.push_back({start, "mouse move " + std::to_string((s * 137) % 820 - 10) + " 300"});
    const char* key = keys[s % 4];
    int hold = 1 + (s * 7) % 25;
    events.push_back({start + 40, std::string("key down ") + key});
    events.push_back({start + 40 + hold, std::string("key up ") + key});
    if (s % 3 == 0) {
      // Down and up again before the next frame: a quick tap.
      events.push_back({start + 100, std::string("key down ") + keys[(s + 1) % 4]});
      events.push_back({start + 100, std::string("key up ") + keys[(s + 1) % 4]});
    }
  }
  std::string script;
  for (const TEvent& e : events) script += std::to_string(e.frame) + " " + e.text + "\n";

  // The paddle's rules, frame by frame.
  std::vector<int> expected;
  {
    int x = 400, mouseX = 0, lastMouseX = 0;
    std::map<std::string, bool> down, tapped;
    size_t next = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
      for (; next < events.size() && events[next].frame == frame; ++next) {
        const std::string& t = events[next].text;
        if (t.starts_with("mouse move ")) mouseX = std::atoi(t.c_str() + 11);
        if (t.starts_with("key down ")) down[t.substr(9)] = tapped[t.substr(9)] = true;
        if (t.starts_with("key up ")) down[t.substr(7)] = false;
      }
      auto poll = [&](const char* k) {
        bool held = down[k] || tapped[k];
        tapped[k] = false;
        return held;
      };
      if (poll("LEFT") || poll("A")) x -= 9;
      if (poll("RIGHT") || poll("D")) x += 9;
      if (mouseX != lastMouseX) {
        x = mouseX;
        lastMouseX = mouseX;
      }
      x = std::clamp(x, 60, 740);
      expected.push_back(x);
    }
  }

  std::string dir = MakeScratchDir("demo-minute");
  std::string page = TracedDemo(dir + "/game");
  WriteFile(dir + "/input.txt", script);
  auto r = RunLumov({"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock", "--frames",
                     std::to_string(kFrames), "--input", dir + "/input.txt", "--log",
                     dir + "/log.txt", page});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<int> places = PaddlePlaces(ReadFile(dir + "/log.txt"));
  ASSERT_EQ(places.size(), expected.size());
  for (size_t i = 0; i < places.size(); ++i) {
    ASSERT_EQ(places[i], expected[i]) << "frame " << i + 1;
  }
}

}  // namespace
}  // namespace lumov::testing
