// lumov-dev new, end to end: the project it makes plays at once, its
// character follows the arrow keys, its tune and its sound are heard.
#include <gtest/gtest.h>

#include <filesystem>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

namespace lumov::testing {
namespace {

// The peak of the recorded samples in [from, to) seconds.
int Peak(const std::string& wav, double from, double to) {
  int peak = 0;
  const size_t first = 44 + 2 * static_cast<size_t>(from * 44100);
  const size_t last = std::min(wav.size(), 44 + 2 * static_cast<size_t>(to * 44100));
  for (size_t at = first; at + 1 < last; at += 2) {
    int v = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1])
                                                                     << 8);
    peak = std::max(peak, v < 0 ? -v : v);
  }
  return peak;
}

TEST(NewProject, MakesAGameThatPlaysAndMovesWithTheArrowKeys) {
  const std::string dir = MakeScratchDir("new-project") + "/mygame";
  auto made = RunLumovDev({"new", dir});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_NE(made.out.find("lumov " + dir + "\n"), std::string::npos) << made.out;
  for (const char* name : {"default.lumovprj", "main.cmml", "Player.lumov", "player.png",
                           "blip.wav", "tune.mml", "tune.vnl"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/" + name)) << name;
  }
  // The tune is the compiled tune.mml.
  ASSERT_EQ(RunLumovDev({"mml", dir + "/tune.mml", dir + "/again.vnl"}).exitCode, 0);
  EXPECT_EQ(ReadFile(dir + "/again.vnl"), ReadFile(dir + "/tune.vnl"));

  // Right for ten frames, later down for ten, then Space.
  WriteFile(dir + "/input.txt",
            "5 key down RIGHT\n15 key up RIGHT\n20 key down DOWN\n30 key up DOWN\n"
            "40 key down SPACE\n42 key up SPACE\n");
  auto r = RunLumov({"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock", "--frames", "60",
                     "--input", dir + "/input.txt", "--log", dir + "/log.txt", "--screenshot",
                     dir + "/shot.png", "--record-audio", dir + "/audio.wav", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = ReadFile(dir + "/log.txt");
  EXPECT_EQ(log.find("[message box]"), std::string::npos) << log;
  EXPECT_EQ(log.find("fail to q"), std::string::npos) << log;

  const std::string png = ReadFile(dir + "/shot.png");
  TImageDecodeResult image = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  ASSERT_TRUE(image.surface) << image.error;
  // The face started at (400, 300) and moved 40 right and 40 down.
  EXPECT_EQ(image.surface->GetPixel(440, 340), 0xFFCC33u);
  EXPECT_NE(image.surface->GetPixel(400, 300), 0xFFCC33u);

  // The tune plays from the start; Space at frame 40 (0.64 s) adds the blip.
  const std::string wav = ReadFile(dir + "/audio.wav");
  EXPECT_GT(Peak(wav, 0.1, 0.6), 1000);
  EXPECT_GT(Peak(wav, 0.66, 0.76), Peak(wav, 0.1, 0.6) + 3000);
}

TEST(NewProject, RefusesAFolderThatHoldsFiles) {
  const std::string dir = MakeScratchDir("new-project-full");
  WriteFile(dir + "/keep.txt", "mine");
  auto r = RunLumovDev({"new", dir});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir + "/keep.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(dir + "/main.cmml"));
  // An empty folder is fine.
  const std::string empty = MakeScratchDir("new-project-empty");
  EXPECT_EQ(RunLumovDev({"new", empty}).exitCode, 0);
}

TEST(NewProject, TheTitleIsTheFolderNameWhenTheProjectCanHoldIt) {
  const std::string base = MakeScratchDir("new-project-name");
  // A name the kernel's code page lacks a character of: a plain title.
  ASSERT_EQ(RunLumovDev({"new", base + "/caf\xC3\xA9"}).exitCode, 0);
  EXPECT_NE(ReadFile(base + "/caf\xC3\xA9/default.lumovprj").find("value=\"New game\""),
            std::string::npos);
  // Quotes and angle brackets are escaped, and the project still loads.
  const std::string dir = base + "/my \"<game>\"";
  ASSERT_EQ(RunLumovDev({"new", dir}).exitCode, 0);
  EXPECT_NE(ReadFile(dir + "/default.lumovprj").find("value=\"my %22%3cgame%3e%22\""),
            std::string::npos);
  auto r = RunLumov(
      {"--headless", "--virtual-clock", "--frames", "3", "--log", "-", dir + "/main.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("[message box]"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lumov::testing
