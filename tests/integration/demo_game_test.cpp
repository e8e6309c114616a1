// The demo game plays headless: its page loads, its characters act every
// frame, and the frames show them.
#include <gtest/gtest.h>

#include <filesystem>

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
  EXPECT_NE(log.find("Usr\\main.cmml"), std::string::npos) << log;
}

}  // namespace
}  // namespace lumov::testing
