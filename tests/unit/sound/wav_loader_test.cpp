/*
 * Builds small WAV files in memory, loads them through TWavLoader::LoadBytes and checks the
 * unsigned 8-bit mono samples that result. Lower rates are brought up to 44100 Hz by repeating
 * each sample a whole number of times, and length counts the samples after that. A failed load
 * returns false and also sets a flag on the loader, so the failure tests check both.
 */
#include "sound/wav_loader.h"

#include <gtest/gtest.h>

#include "unit/sound/sound_test_support.h"

namespace lumov::testing {
namespace {

// Low byte first, as WAV stores 16-bit samples; -300 becomes the bytes D4 FE.
std::vector<uint8_t> Samples16(std::initializer_list<int> values) {
  std::vector<uint8_t> b;
  for (int v : values) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return b;
}

// The six values are three stereo frames, so the left channel holds 256, -300 and 32767. -300 /
// 256 truncates to -1 and gives 127; rounding down would give 126.
TEST(WavLoader, StereoAt22050BecomesMonoAtTwiceTheLengthFromTheLeftChannel) {
  TWavLoader w;
  ASSERT_TRUE(w.LoadBytes(MakeWav(22050, 2, 16, Samples16({256, -9999, -300, 1, 32767, 0}))));
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.sampleRate, 22050);
  EXPECT_EQ(w.blockAlign, 4);
  // Trunc(v / 256) + 128, truncating towards zero.
  std::vector<uint8_t> expected = {129, 129, 127, 127, 255, 255};
  EXPECT_EQ(std::vector<uint8_t>(w.Samples().begin(), w.Samples().end()), expected);
  EXPECT_EQ(w.length, 6);
}

TEST(WavLoader, EightBitSamplesAreKeptAndRepeatedUpTo44100) {
  TWavLoader w;
  ASSERT_TRUE(w.LoadBytes(MakeWav(11025, 1, 8, {0, 128, 255})));
  std::vector<uint8_t> expected = {0, 0, 0, 0, 128, 128, 128, 128, 255, 255, 255, 255};
  EXPECT_EQ(std::vector<uint8_t>(w.Samples().begin(), w.Samples().end()), expected);
}

// The repeat count is the whole part of 44100 / rate: 0 at 48000, which still counts as a
// successful load, and 1 at 32000.
TEST(WavLoader, RatesAbove44100GiveAnEmptySound) {
  TWavLoader w;
  ASSERT_TRUE(w.LoadBytes(MakeWav(48000, 1, 16, Samples16({1000, 2000, 3000}))));
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(w.length, 0);
  EXPECT_TRUE(w.Samples().empty());
  // Rates that do not divide 44100 play fast: 32000 repeats nothing.
  ASSERT_TRUE(w.LoadBytes(MakeWav(32000, 1, 8, {1, 2, 3})));
  EXPECT_EQ(w.length, 3);
}

TEST(WavLoader, FailuresAreReportedAndReadNothingOutsideTheFile) {
  // Patches a copy, little-endian, so good stays intact for the next case. Offset 24 is the sample
  // rate and 32 the block alignment.
  auto withField = [](std::string f, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) f[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return f;
  };
  const std::string good = MakeWav(44100, 1, 16, Samples16({1, 2, 3}));
  struct TCase {
    const char* name;
    std::string file;
    bool TWavLoader::*flag;
  };
  const TCase cases[] = {
      {"empty", "", &TWavLoader::noFormat},
      {"no format chunk", "RIFF\x10\0\0\0WAVEdata\0\0\0\0", &TWavLoader::noFormat},
      {"format cut short", good.substr(0, 30), &TWavLoader::noFormat},
      {"no data chunk", good.substr(0, 36), &TWavLoader::noData},
      {"rate 0", withField(good, 24, 0, 4), &TWavLoader::badFormat},
      {"block alignment 0", withField(good, 32, 0, 2), &TWavLoader::badFormat},
      {"16 bits in 1-byte blocks", withField(good, 32, 1, 2), &TWavLoader::badFormat},
      {"a rate of 1 Hz", withField(MakeWav(1, 1, 8, std::vector<uint8_t>(4000, 1)), 24, 1, 4),
       &TWavLoader::badFormat},
  };
  for (const TCase& c : cases) {
    TWavLoader w;
    EXPECT_FALSE(w.LoadBytes(c.file)) << c.name;
    EXPECT_TRUE(w.*c.flag) << c.name;
    EXPECT_FALSE(w.Loaded()) << c.name;
    EXPECT_TRUE(w.Samples().empty()) << c.name;
  }
}

TEST(WavLoader, DataRunsToTheEndOfTheFileWhateverItsChunkSays) {
  std::string file = MakeWav(44100, 1, 8, {1, 2, 3});
  file[40] = '\x7F';  // a data size far too large
  TWavLoader w;
  ASSERT_TRUE(w.LoadBytes(file + "\x04"));
  EXPECT_EQ(w.length, 4);
  // "data" at the very end: no samples.
  ASSERT_TRUE(w.LoadBytes(file.substr(0, 40)));
  // Cutting at 40 keeps the chunk id without its size field and still loads; cutting at 36, before
  // the id, is the noData case above.
  EXPECT_EQ(w.length, 0);
  // An odd trailing byte of a 16-bit file is not a frame.
  ASSERT_TRUE(w.LoadBytes(MakeWav(44100, 1, 16, Samples16({512})) + "\x01"));
  EXPECT_EQ(w.length, 1);
}

TEST(WavLoader, AMissingFileFailsToOpen) {
  TWavLoader w;
  EXPECT_FALSE(w.LoadFile("/no/such/file.wav"));
  EXPECT_TRUE(w.openFailed);
}

}  // namespace
}  // namespace lumov::testing
