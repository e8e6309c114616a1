// lumov-dev vnl2wav and make-tones, end to end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

uint32_t Get(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

std::vector<int16_t> WaveSamples(const std::string& file) {
  std::vector<int16_t> s;
  for (size_t at = 44; at + 1 < file.size(); at += 2) {
    s.push_back(static_cast<int16_t>(Get(file, at, 2)));
  }
  return s;
}

// two_voices.vnl, assembled by hand:
//   voice 0: waveform 0 := 16 × 103, 16 × 153; envelope 0 := 32 × 15;
//            volume 15, envelope speed 0, note 45 (A4) for 11025, end
//   voice 1: waveform 1 := 32 × 200; tone 1, volume 5, envelope speed 0,
//            rest for 5000, note 45 for 2000, end
// Voice 0 gives the square -352 / 351 on samples 1 .. 22050. Voice 1 adds
// Trunc(200 × 9600 / 2048) − 600 = 337 on samples 10001 .. 14000.
TEST(SoundCli, Vnl2WavRendersAHandAssembledSequence) {
  std::string dir = MakeScratchDir("vnl2wav");
  std::string out = dir + "/two_voices.wav";
  auto r = RunLumovDev({"vnl2wav", Fixture("sound/two_voices.vnl"), out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("two_voices.wav: "), std::string::npos) << r.out;

  std::string file = ReadFile(out);
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(Get(file, 22, 2), 1u);
  EXPECT_EQ(Get(file, 24, 4), 44100u);
  EXPECT_EQ(Get(file, 34, 2), 16u);
  EXPECT_EQ(Get(file, 40, 4), file.size() - 44);

  std::vector<int16_t> s = WaveSamples(file);
  // Rendering stops within one timer period after the last voice ended.
  ASSERT_GE(s.size(), 22051u);
  EXPECT_LE(s.size(), 22051u + 2205);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], -352);
  auto both = [](size_t i) { return i >= 10001 && i <= 14000; };
  auto lowHalf = [&](size_t i) { return s[i] == (both(i) ? -352 + 337 : -352); };
  int changes = 0;
  for (size_t i = 1; i <= 22050; ++i) {
    int16_t high = both(i) ? 351 + 337 : 351;
    ASSERT_TRUE(lowHalf(i) || s[i] == high) << i << ": " << s[i];
    if (i > 1) changes += lowHalf(i) != lowHalf(i - 1);
  }
  for (size_t i = 22051; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
  // A4 at 440.4 Hz: two changes per period over half a second.
  EXPECT_NEAR(changes, 440, 4);
}

TEST(SoundCli, Vnl2WavRendersAFixedLength) {
  std::string dir = MakeScratchDir("vnl2wav-seconds");
  auto r =
      RunLumovDev({"vnl2wav", Fixture("sound/two_voices.vnl"), dir + "/one.wav", "--seconds", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(WaveSamples(ReadFile(dir + "/one.wav")).size(), 44100u);
}

TEST(SoundCli, Vnl2WavReportsUnreadableAndBadFiles) {
  std::string dir = MakeScratchDir("vnl2wav-errors");
  auto missing = RunLumovDev({"vnl2wav", dir + "/missing.vnl", dir + "/out.wav"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
  auto bad = RunLumovDev({"vnl2wav", Fixture("sound/nine_voices.vnl"), dir + "/out.wav"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("not a valid sequence file"), std::string::npos) << bad.err;
  EXPECT_EQ(RunLumovDev({"vnl2wav", Fixture("sound/two_voices.vnl")}).exitCode, 1);
  EXPECT_EQ(RunLumovDev({"vnl2wav", "a", "b", "--seconds", "x"}).exitCode, 1);
}

TEST(SoundCli, MakeTonesWritesTheShippedToneTable) {
  std::string dir = MakeScratchDir("make-tones");
  auto r = RunLumovDev({"make-tones", dir + "/tones.wdt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string made = ReadFile(dir + "/tones.wdt");
  EXPECT_EQ(made.size(), 3584u);
  EXPECT_EQ(made, ReadFile(std::string(LUMOV_BUILD_DIR) + "/Kernel/tones.wdt"));
  // Envelope steps stay within 0 .. 15.
  for (size_t i = 3072; i < made.size(); ++i) ASSERT_LE(static_cast<uint8_t>(made[i]), 15) << i;
}

}  // namespace
}  // namespace lumov::testing
