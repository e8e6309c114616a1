// Writing 44100 Hz mono 16-bit PCM WAVE files: recordings of what the audio
// device plays, and offline renders.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/sample_sink.h"

namespace lumov {

// The complete file for these samples: RIFF header, "fmt " chunk, "data" chunk.
std::string EncodeWaveFile(const int16_t* samples, int64_t count);

// Streams samples into a file; the chunk sizes are written on Close (and by
// the destructor), so a file closed early is still a valid WAVE file.
class TWaveFileWriter final : public TSampleSink {
 public:
  TWaveFileWriter() = default;
  TWaveFileWriter(const TWaveFileWriter&) = delete;
  TWaveFileWriter& operator=(const TWaveFileWriter&) = delete;
  ~TWaveFileWriter() override;

  // Creates or truncates the file (host path). On failure returns false and
  // sets error.
  bool Open(const std::string& hostPath, std::string& error);
  void WriteSamples(const int16_t* samples, int64_t count) override;
  // Finishes the file; false when a write failed at any point.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  int64_t SampleCount() const { return count_; }

 private:
  std::FILE* file_ = nullptr;
  int64_t count_ = 0;
  bool writeFailed_ = false;
  std::vector<uint8_t> bytes_;
};

}  // namespace lumov
