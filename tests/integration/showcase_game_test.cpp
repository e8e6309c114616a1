// The showcase game played headless the way a person plays it: keys and the
// mouse at many frames, from the title page into the game, through a game
// over and back to the title.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

namespace lumov::testing {
namespace {

const std::string kShowcase = std::string(LUMOV_FIXTURES) + "/../../../examples/showcase";

struct TPlay {
  TCommandResult result;
  std::string log;
  std::unique_ptr<TSurface> shot;
  std::string wav;
};

TPlay Play(const std::string& name, const std::string& input, int frames) {
  const std::string dir = MakeScratchDir("showcase-" + name);
  WriteFile(dir + "/input.txt", input);
  // A home of its own: plays run in parallel, and each keeps its compiled
  // classes and construction programs in its own Temp folder.
  std::filesystem::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", dir + "/Kernel",
                        std::filesystem::copy_options::recursive);
  TPlay play;
  play.result =
      RunLumov({"--home", dir, "--headless", "--virtual-clock", "--frames", std::to_string(frames),
                "--input", dir + "/input.txt", "--log", dir + "/log.txt", "--screenshot",
                dir + "/shot.png", "--record-audio", dir + "/audio.wav", kShowcase});
  play.log = ReadFile(dir + "/log.txt");
  const std::string png = ReadFile(dir + "/shot.png");
  play.shot = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size()).surface;
  play.wav = ReadFile(dir + "/audio.wav");
  return play;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The loudest sample between two times of the recording, in seconds.
int Peak(const std::string& wav, double from, double to) {
  int peak = 0;
  const size_t last = std::min(wav.size(), 44 + 2 * static_cast<size_t>(to * 44100));
  for (size_t at = 44 + 2 * static_cast<size_t>(from * 44100); at + 1 < last; at += 2) {
    const int v = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) |
                                       static_cast<uint8_t>(wav[at + 1]) << 8);
    peak = std::max(peak, v < 0 ? -v : v);
  }
  return peak;
}

// Whether a pixel of the colour lies in the rectangle.
bool Shows(const TSurface& s, int left, int top, int right, int bottom, uint32_t pixel) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (s.GetPixel(x, y) == pixel) return true;
    }
  }
  return false;
}

// The ship's cockpit colour (120, 220, 255) and the game's score band.
constexpr uint32_t kCockpit = 0x78DCFF;
constexpr uint32_t kScoreBand = 0x202020;

TEST(ShowcaseGame, SpaceStartsTheGameAndTheArrowKeysSteerTheShip) {
  // Space on the title page; in the game, right for 20 frames, left for 60.
  TPlay p = Play("keys",
                 "90 key down SPACE\n92 key up SPACE\n"
                 "140 key down RIGHT\n160 key up RIGHT\n"
                 "170 key down LEFT\n230 key up LEFT\n",
                 260);
  ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
  EXPECT_EQ(p.log.find("[message box]"), std::string::npos) << p.log;
  EXPECT_EQ(p.log.find("fail to q"), std::string::npos) << p.log;
  EXPECT_NE(p.log.find("showcase/title.cmml"), std::string::npos) << p.log;
  EXPECT_NE(p.log.find("showcase/game.cmml"), std::string::npos) << p.log;
  ASSERT_TRUE(p.shot);
  EXPECT_EQ(p.shot->GetPixel(5, 5), kScoreBand);
  // From x = 400: 20 frames right and 60 left at 7 pixels a frame stop at
  // 400 + 140 - 420 = 120.
  EXPECT_TRUE(Shows(*p.shot, 110, 530, 130, 560, kCockpit));
  EXPECT_FALSE(Shows(*p.shot, 300, 530, 800, 560, kCockpit));
  // The title's music until Space (frames are 17 ms apart, and the sound
  // starts about 0.4 s after the first frame), then the game's.
  EXPECT_GT(Peak(p.wav, 0.6, 1.4), 2000);
  EXPECT_GT(Peak(p.wav, 2.5, 4.0), 2000);
}

TEST(ShowcaseGame, AClickOnStartOpensTheGamePage) {
  // The title's best score is 0 on the first visit.
  TPlay away = Play("click-away", "20 mouse down left 100 100\n22 mouse up left 100 100\n", 60);
  ASSERT_EQ(away.result.exitCode, 0) << away.result.err;
  EXPECT_EQ(away.log.find("showcase/game.cmml"), std::string::npos) << away.log;
  ASSERT_TRUE(away.shot);
  EXPECT_FALSE(Shows(*away.shot, 462, 216, 520, 242, 0xFFFFFF));

  TPlay start =
      Play("click-start",
           "20 mouse move 400 452\n21 mouse down left 400 452\n23 mouse up left 400 452\n", 80);
  ASSERT_EQ(start.result.exitCode, 0) << start.result.err;
  EXPECT_NE(start.log.find("showcase/game.cmml"), std::string::npos) << start.log;
  ASSERT_TRUE(start.shot);
  EXPECT_EQ(start.shot->GetPixel(5, 5), kScoreBand);
}

TEST(ShowcaseGame, AGameEndsAndSpaceGoesBackToTheTitleWithTheBestScore) {
  // Sweeping across the screen, two seconds each way, catches stars and
  // meets rocks until the lives are gone (in about half a minute); then
  // Space, or a click anywhere (as the board says), leads back to the title.
  std::string input = "30 key down SPACE\n32 key up SPACE\n";
  for (int frame = 60, k = 0; frame < 1750; frame += 120, ++k) {
    const char* key = k % 2 == 0 ? "RIGHT" : "LEFT";
    input += std::to_string(frame) + " key down " + key + "\n";
    input += std::to_string(frame + 115) + " key up " + key + "\n";
  }
  // Far from the board (200..600 x 220..370): no sprite is under the click.
  TPlay clicked = Play("over-click",
                       input +
                           "1800 mouse move 60 560\n1801 mouse down left 60 560\n"
                           "1803 mouse up left 60 560\n",
                       1900);
  ASSERT_EQ(clicked.result.exitCode, 0) << clicked.result.err;
  EXPECT_EQ(Count(clicked.log, "showcase/title.cmml"), 2u) << clicked.log;
  TPlay back = Play("over", input + "1800 key down SPACE\n1802 key up SPACE\n", 1900);
  ASSERT_EQ(back.result.exitCode, 0) << back.result.err;
  const size_t over = back.log.find("Game over: score ");
  ASSERT_NE(over, std::string::npos) << back.log;
  int score = 0;
  ASSERT_EQ(std::sscanf(back.log.c_str() + over, "Game over: score %d", &score), 1);
  EXPECT_GT(score, 0);
  EXPECT_EQ(Count(back.log, "showcase/title.cmml"), 2u) << back.log;
  ASSERT_TRUE(back.shot);
  EXPECT_NE(back.shot->GetPixel(5, 5), kScoreBand);
  // The title's frame around the name, and below it the best score, longer
  // than the "Best score 0" of the first visit.
  EXPECT_TRUE(Shows(*back.shot, 138, 88, 145, 95, 0x6080C8));
  EXPECT_TRUE(Shows(*back.shot, 462, 216, 520, 242, 0xFFFFFF));
}

TEST(ShowcaseGame, ItsMusicIsTheCompiledMmlInTheRepository) {
  const std::string dir = MakeScratchDir("showcase-music");
  for (const std::string song : {"title", "game"}) {
    auto r = RunLumovDev({"mml", kShowcase + "/" + song + ".mml", dir + "/" + song + ".vnl"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(dir + "/" + song + ".vnl"), ReadFile(kShowcase + "/" + song + ".vnl"))
        << song << ".vnl is out of date: lumov-dev mml " << song << ".mml " << song << ".vnl";
  }
}

TEST(ShowcaseGame, ItsReadmeRemakesTheCommittedFiles) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  // A copy of the example where the README expects it, beside a build folder.
  const std::string root = MakeScratchDir("showcase-remake");
  std::filesystem::create_directories(root + "/examples");
  std::filesystem::copy(kShowcase, root + "/examples/showcase",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directory_symlink(LUMOV_BUILD_DIR, root + "/build");
  for (const char* made :
       {"sheet.png", "catch.wav", "crash.wav", "start.wav", "title.vnl", "game.vnl"}) {
    std::filesystem::remove(root + "/examples/showcase/" + made);
  }
  auto r = RunCommand("/bin/sh", {"-c", "cd " + root +
                                            "/examples/showcase && python3 make_assets.py && "
                                            "../../build/lumov-dev mml title.mml title.vnl && "
                                            "../../build/lumov-dev mml game.mml game.vnl"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* made :
       {"sheet.png", "catch.wav", "crash.wav", "start.wav", "title.vnl", "game.vnl"}) {
    EXPECT_EQ(ReadFile(root + "/examples/showcase/" + made), ReadFile(kShowcase + "/" + made))
        << made;
  }
}

}  // namespace
}  // namespace lumov::testing
