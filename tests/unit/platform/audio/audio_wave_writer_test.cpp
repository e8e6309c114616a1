/*
 * Checks the wave file output byte by byte, first for samples encoded in memory and then for a
 * file written in pieces. The in-memory encoder is tested against fixed header values and then
 * serves as the reference for the streamed file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/audio/wave_file_writer.h"

namespace lumov {
namespace {

// Reads a little-endian number. The casts to unsigned bytes keep values from 0x80 up from turning
// negative and spoiling the higher bits.
uint32_t Get32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
         static_cast<uint8_t>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
uint32_t Get16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}

TEST(AudioWaveWriter, EncodesA44100HzMono16BitFile) {
  const int16_t samples[] = {0, -1, 32767, -32768};
  std::string f = EncodeWaveFile(samples, 4);
  ASSERT_EQ(f.size(), 44u + 8);
  EXPECT_EQ(f.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first eight bytes of the file: 52 - 8 = 44.
  EXPECT_EQ(Get32(f, 4), 36u + 8);
  EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Get32(f, 16), 16u);
  EXPECT_EQ(Get16(f, 20), 1u);  // PCM
  EXPECT_EQ(Get16(f, 22), 1u);  // mono
  EXPECT_EQ(Get32(f, 24), 44100u);
  // Bytes per second: 44100 samples of two bytes.
  EXPECT_EQ(Get32(f, 28), 88200u);
  EXPECT_EQ(Get16(f, 32), 2u);
  EXPECT_EQ(Get16(f, 34), 16u);
  EXPECT_EQ(f.substr(36, 4), "data");
  EXPECT_EQ(Get32(f, 40), 8u);
  EXPECT_EQ(Get16(f, 44), 0u);
  EXPECT_EQ(Get16(f, 46), 0xFFFFu);
  EXPECT_EQ(Get16(f, 48), 0x7FFFu);
  EXPECT_EQ(Get16(f, 50), 0x8000u);
}

TEST(AudioWaveWriter, StreamedFileEqualsTheEncodedOne) {
  auto path = std::filesystem::temp_directory_path() / "lumov-audio-writer-test.wav";
  const int16_t samples[] = {5, 6, 7, 8, 9};
  TWaveFileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(path.string(), error)) << error;
  writer.WriteSamples(samples, 2);
  writer.WriteSamples(samples + 2, 3);
  EXPECT_EQ(writer.SampleCount(), 5);
  // The writer is closed before reading, so the comparison sees the finished file.
  ASSERT_TRUE(writer.Close());
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, EncodeWaveFile(samples, 5));
  std::filesystem::remove(path);
}

TEST(AudioWaveWriter, ReportsAFileThatCannotBeCreated) {
  TWaveFileWriter writer;
  std::string error;
  EXPECT_FALSE(writer.Open("/no/such/folder/out.wav", error));
  EXPECT_NE(error.find("/no/such/folder/out.wav"), std::string::npos);
  EXPECT_FALSE(writer.IsOpen());
  // Writing nothing to a writer that failed to open must do no harm.
  writer.WriteSamples(nullptr, 0);
}

}  // namespace
}  // namespace lumov
