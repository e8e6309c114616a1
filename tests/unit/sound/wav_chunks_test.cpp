// The chunks of a WAVE file: the samples are the data chunk's and no more (a
// chunk after them is not played), a chunk before the format is passed by,
// and a data size of 0 (a recording never finished) still runs to the end.
#include <gtest/gtest.h>

#include "sound/wav_loader.h"
#include "unit/sound/sound_test_support.h"

namespace lumov::testing {
namespace {

// A RIFF chunk: id, size, bytes, a pad byte after an odd size.
std::string Chunk(const std::string& id, const std::string& bytes) {
  std::string out = id;
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(size >> shift));
  out += bytes;
  if (bytes.size() % 2 == 1) out.push_back('\0');
  return out;
}

std::string Riff(const std::string& chunks) {
  std::string out = "RIFF";
  const uint32_t size = static_cast<uint32_t>(4 + chunks.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(size >> shift));
  return out + "WAVE" + chunks;
}

// The format of 44100 Hz mono 8-bit samples.
std::string Format() {
  return Chunk("fmt ",
               std::string("\x01\x00\x01\x00\x44\xac\x00\x00\x44\xac\x00\x00\x01\x00\x08\x00", 16));
}

TEST(WavChunks, TheSamplesAreTheDataChunksWhereverTheChunksStand) {
  const std::string samples(1000, '\x90');
  const std::string list = Chunk("LIST", std::string(64, '\x7f') + "INFOISFTlumov");
  const std::string junk = Chunk("JUNK", std::string(27, '\0'));
  struct TCase {
    const char* name;
    std::string file;
    int32_t length;
  };
  for (const TCase& c : {
           TCase{"a LIST chunk after the samples", Riff(Format() + Chunk("data", samples) + list),
                 1000},
           TCase{"a chunk before the format", Riff(junk + Format() + Chunk("data", samples)), 1000},
           TCase{"both", Riff(junk + Format() + list + Chunk("data", samples) + list), 1000},
           TCase{"an odd data size and its pad byte",
                 Riff(Format() + Chunk("data", samples.substr(0, 999)) + list), 999},
       }) {
    TWavLoader w;
    ASSERT_TRUE(w.LoadBytes(c.file)) << c.name;
    EXPECT_EQ(w.length, c.length) << c.name;
    for (uint8_t s : w.Samples()) {
      ASSERT_EQ(s, 0x90) << c.name;
    }
  }
}

TEST(WavChunks, ADataSizeOfZeroOrPastTheEndRunsToTheEndOfTheFile) {
  const std::string samples(500, '\x90');
  std::string unfinished = Riff(Format() + Chunk("data", "")) + samples;
  TWavLoader w;
  ASSERT_TRUE(w.LoadBytes(unfinished));
  EXPECT_EQ(w.length, 500);
  std::string cut = Riff(Format() + Chunk("data", samples + samples));
  cut.resize(cut.size() - 200);
  ASSERT_TRUE(w.LoadBytes(cut));
  EXPECT_EQ(w.length, 800);
}

}  // namespace
}  // namespace lumov::testing
