// lumov-dev mml, end to end: songs compiled and rendered with vnl2wav, their
// notes checked by pitch and length.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

std::vector<int16_t> RenderSong(const std::string& name, const std::string& song) {
  const std::string dir = MakeScratchDir("mml-" + name);
  WriteFile(dir + "/song.mml", song);
  auto compiled = RunLumovDev({"mml", dir + "/song.mml", dir + "/song.vnl"});
  EXPECT_EQ(compiled.exitCode, 0) << compiled.err;
  auto rendered = RunLumovDev({"vnl2wav", dir + "/song.vnl", dir + "/song.wav"});
  EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
  const std::string file = ReadFile(dir + "/song.wav");
  std::vector<int16_t> samples;
  for (size_t at = 44; at + 1 < file.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(file[at]) |
                                           static_cast<uint8_t>(file[at + 1]) << 8));
  }
  return samples;
}

// The sounding stretches of a rendering: [first, last] sample and the
// frequency from the rising zero crossings.
struct TStretch {
  size_t first, last;
  double hertz;
};

std::vector<TStretch> Stretches(const std::vector<int16_t>& s) {
  std::vector<TStretch> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0) ++i;
    if (i == s.size()) break;
    size_t first = i, last = i;
    int rises = 0;
    // A stretch ends at 200 silent samples in a row (far longer than any
    // zero run inside a tone here).
    while (i < s.size()) {
      if (s[i] != 0) last = i;
      if (i > first && s[i - 1] < 0 && s[i] >= 0) ++rises;
      if (i - last > 200) break;
      ++i;
    }
    out.push_back({first, last, rises * 44100.0 / (last - first + 1)});
  }
  return out;
}

TEST(MmlCli, NotesSoundAtTheirPitchForTheirLength) {
  // At tempo 120 a quarter note is 22050 samples.
  auto s = Stretches(RenderSong("pitch",
                                "; A4, a rest, A5, then E5 an eighth\n"
                                "A t120 o4 a4 r4 > a4 e8\n"));
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].first, 1u);
  EXPECT_NEAR(static_cast<double>(s[0].last), 22050, 30);
  EXPECT_NEAR(s[0].hertz, 440.4, 5);
  EXPECT_NEAR(static_cast<double>(s[1].first), 44101, 30);
  EXPECT_NEAR(static_cast<double>(s[1].last), 44100 + 22050 + 11025, 30);
}

TEST(MmlCli, TempoAndRepeatsSetTheLength) {
  // Tempo 240 halves every note: four eighths of a repeat last a quarter of
  // the time they would at 120, and an octave up doubles the pitch.
  auto fast = Stretches(RenderSong("tempo", "A t240 o5 l8 [a]4\n"));
  ASSERT_EQ(fast.size(), 1u);
  EXPECT_NEAR(static_cast<double>(fast[0].last - fast[0].first + 1), 4 * 5512.5 / 1, 40);
  EXPECT_NEAR(fast[0].hertz, 880.8, 10);
}

TEST(MmlCli, TwoVoicesMix) {
  // One voice alone and two together: the mix is louder where both play.
  auto s = RenderSong("voices", "A o4 c2\nB r4 o5 c4\n");
  ASSERT_GT(s.size(), 44100u);
  int peakAlone = 0, peakBoth = 0;
  for (size_t i = 1; i < 22000; ++i) peakAlone = std::max<int>(peakAlone, s[i]);
  for (size_t i = 22100; i < 44000; ++i) peakBoth = std::max<int>(peakBoth, s[i]);
  EXPECT_GT(peakAlone, 1000);
  EXPECT_GT(peakBoth, peakAlone * 3 / 2);
}

TEST(MmlCli, MistakesAreReportedWithFileLineAndColumn) {
  const std::string dir = MakeScratchDir("mml-errors");
  WriteFile(dir + "/bad.mml", "A c d\nB c x\n");
  auto r = RunLumovDev({"mml", dir + "/bad.mml", dir + "/bad.vnl"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, dir + "/bad.mml:2:5: unknown command 'x'\n");
  EXPECT_TRUE(ReadFile(dir + "/bad.vnl").empty());

  auto missing = RunLumovDev({"mml", dir + "/none.mml", dir + "/none.vnl"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
  EXPECT_EQ(RunLumovDev({"mml", dir + "/bad.mml"}).exitCode, 1);
}

}  // namespace
}  // namespace lumov::testing
