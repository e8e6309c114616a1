// A consumer of played samples (a WAVE file being recorded, a test's buffer),
// and a producer of samples that an output adds to what it plays.
#pragma once

#include <cstdint>
#include <vector>

namespace lumov {

class TSampleSink {
 public:
  virtual ~TSampleSink() = default;
  virtual void WriteSamples(const int16_t* samples, int64_t count) = 0;
};

// Samples made on request (music rendered by a synthesizer of its own): each
// call renders the next count samples and adds them into samples, clamped to
// the 16-bit range. The output's clock is the source's clock.
class TSampleSource {
 public:
  virtual ~TSampleSource() = default;
  virtual void MixInto(int16_t* samples, int64_t count) = 0;
};

// Adds what it is given into a block of samples, clamped to 16 bits.
class TMixingSink final : public TSampleSink {
 public:
  explicit TMixingSink(int16_t* out) : out_(out) {}
  void WriteSamples(const int16_t* samples, int64_t count) override {
    for (int64_t i = 0; i < count; ++i) {
      int32_t sum = int32_t{out_[i]} + samples[i];
      out_[i] = static_cast<int16_t>(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
    }
    out_ += count;
  }

 private:
  int16_t* out_;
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
