// The headless audio device: plays nothing aloud. Its position advances only
// when the host moves its clock (one frame period per frame, or the ticks of
// an offline render), and whatever it "plays" can go to a sample sink such as
// a WAVE file, which makes recorded audio exactly reproducible.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/sample_sink.h"

namespace lumov {

class TVirtualAudioDevice final : public TAudioDevice {
 public:
  TAudioResult Open(const int16_t* ring, int32_t ringLength, uint32_t loopCount) override;
  void Close() override;
  bool IsOpen() const override { return ring_ != nullptr; }
  int64_t Position() const override { return ring_ != nullptr ? position_ : 0; }

  // Plays the next count samples. While closed the device plays silence, which
  // the sink still receives so that a recording keeps the host's time line.
  void Advance(int64_t count);
  // Moves the clock to ms milliseconds since the device was made; plays the
  // samples due up to then. Earlier times are ignored.
  void AdvanceToMilliseconds(int64_t ms);

  // The sink receives every sample played from now on; nullptr stops that.
  // The sink is not owned and must outlive its use.
  void SetSink(TSampleSink* sink) { sink_ = sink; }
  // The source's samples are added to everything played from now on, the
  // ring open or not, so the source keeps this device's time; nullptr stops
  // that. Not owned.
  void SetMixSource(TSampleSource* source) { mixSource_ = source; }

  // Makes the next Open fail with this result (for exercising error paths).
  void FailNextOpen(TAudioResult result) { nextOpenFailure_ = std::move(result); }

 private:
  const int16_t* ring_ = nullptr;
  int32_t ringLength_ = 0;
  uint32_t loopCount_ = 0;
  int64_t position_ = 0;
  int64_t clockSamples_ = 0;
  TSampleSink* sink_ = nullptr;
  TSampleSource* mixSource_ = nullptr;
  TAudioResult nextOpenFailure_;
  std::vector<int16_t> scratch_;
};

}  // namespace lumov
