/*
 * Turns spans of time into samples, one chunk at a time: the ring or silence first, then the mix
 * source added on top, then the sink. AdvanceToMilliseconds turns a time into a sample count and
 * hands the difference to Advance, which moves the ring position. The clock keeps its own count,
 * which Open and Close leave alone.
 */
#include "platform/audio/virtual_audio_device.h"

#include <algorithm>

#include "platform/audio/ring_playback.h"

namespace lumov {

TAudioResult TVirtualAudioDevice::Open(const int16_t* ring, int32_t ringLength,
                                       uint32_t loopCount) {
  Close();
  // The prepared failure is used up here, so the next Open is judged by its arguments again.
  if (!nextOpenFailure_.Ok()) {
    TAudioResult failure = std::move(nextOpenFailure_);
    nextOpenFailure_ = {};
    return failure;
  }
  if (ring == nullptr || ringLength <= 0) return {TAudioError::kBadFormat, "empty ring"};
  ring_ = ring;
  ringLength_ = ringLength;
  loopCount_ = loopCount;
  position_ = 0;
  return {};
}

void TVirtualAudioDevice::Close() {
  ring_ = nullptr;
  ringLength_ = 0;
  position_ = 0;
}

void TVirtualAudioDevice::Advance(int64_t count) {
  constexpr int64_t kChunk = 4096;
  while (count > 0) {
    int64_t n = std::min(count, kChunk);
    count -= n;
    const bool samplesWanted = sink_ != nullptr || mixSource_ != nullptr;
    if (ring_ != nullptr) {
      if (!samplesWanted) {
        // Only the position matters; nothing reads the samples.
        int64_t total = static_cast<int64_t>(ringLength_) * loopCount_;
        // Stops at the end of the last loop: with 1000 samples and loop count 3 the total is 3000,
        // so from 2900 a full chunk adds only 100.
        position_ += std::clamp<int64_t>(total - position_, 0, n);
        continue;
      }
      scratch_.resize(static_cast<size_t>(n));
      position_ += PlayRingSamples(ring_, ringLength_, loopCount_, position_, scratch_.data(), n);
    } else {
      if (!samplesWanted) continue;
      scratch_.assign(static_cast<size_t>(n), 0);
    }
    if (mixSource_ != nullptr) mixSource_->MixInto(scratch_.data(), n);
    if (sink_ != nullptr) sink_->WriteSamples(scratch_.data(), n);
  }
}

void TVirtualAudioDevice::AdvanceToMilliseconds(int64_t ms) {
  // Working from the absolute time keeps rounding from piling up: at 44100 Hz, 16 ms gives 705
  // samples and 33 ms gives 1455, so the second call plays 750.
  int64_t target = ms * kAudioSampleRate / 1000;
  if (target <= clockSamples_) return;
  int64_t count = target - clockSamples_;
  clockSamples_ = target;
  Advance(count);
}

}  // namespace lumov
