// A consumer of played samples (a WAVE file being recorded, a test's buffer).
#pragma once

#include <cstdint>
#include <vector>

namespace lumov {

class TSampleSink {
 public:
  virtual ~TSampleSink() = default;
  virtual void WriteSamples(const int16_t* samples, int64_t count) = 0;
};

// Keeps every sample in memory.
class TSampleBuffer final : public TSampleSink {
 public:
  void WriteSamples(const int16_t* samples, int64_t count) override {
    this->samples.insert(this->samples.end(), samples, samples + count);
  }
  std::vector<int16_t> samples;
};

}  // namespace lumov
