// TWavLoader: a WAVE file converted for the synthesizer. After a successful
// load the samples are unsigned 8-bit mono at 44100 Hz (128 = zero line), one
// byte per output sample, taken from the file's first channel.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumov {

class TWavLoader {
 public:
  // Longest sound accepted, in output samples (about 12 minutes); a file that
  // would convert to more (a tiny sample rate, say) is refused.
  static constexpr int64_t kMaxLength = int64_t{1} << 25;

  // Reads the file through the sound file reader; false on any failure.
  bool LoadFile(const std::string& fileName);
  // Converts a file's bytes; false on any failure.
  bool LoadBytes(std::string fileBytes);

  bool Loaded() const { return !openFailed && !noFormat && !noData && !badFormat; }
  std::span<const uint8_t> Samples() const {
    return Loaded() ? std::span<const uint8_t>(buffer).subspan(data, length)
                    : std::span<const uint8_t>();
  }

  // The format chunk as the file gives it.
  int32_t fmtSize = 0;
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  int32_t sampleRate = 0;
  int32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;

  std::vector<uint8_t> buffer;  // after conversion: the converted samples
  size_t data = 0;              // start of the samples in buffer
  int32_t bufferSize = 0;
  int32_t length = 0;  // samples at data
  int32_t log2Length = 0;

  bool openFailed = false;  // the file cannot be read
  bool noFormat = false;    // no "WAVEfmt " header
  bool noData = false;      // no "data" chunk
  // The format cannot be converted: a sample rate of 0, a block alignment of
  // 0 or too small for one sample, or a sound too long to hold.
  bool badFormat = false;
};

}  // namespace lumov
