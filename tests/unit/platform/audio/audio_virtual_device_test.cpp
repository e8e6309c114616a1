/*
 * Checks sample playback from a looping ring buffer, first through PlayRingSamples and then
 * through TVirtualAudioDevice. The device has no clock of its own: the tests move it by samples or
 * to a millisecond, and it passes what would have been heard to a sink. A mix source, when set, is
 * added to that output whether or not a ring is open.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/audio/ring_playback.h"
#include "platform/audio/virtual_audio_device.h"

namespace lumov {
namespace {

// Four samples for two turns make eight. Starting at position 3 leaves five, 4 1 2 3 4, and the
// sixth slot becomes 0. The -1 filling shows that silence is really written.
TEST(AudioRingPlayback, WrapsRoundTheRingAndFallsSilentAfterTheLastTurn) {
  std::vector<int16_t> ring = {1, 2, 3, 4};
  std::vector<int16_t> out(6, -1);
  EXPECT_EQ(PlayRingSamples(ring.data(), 4, 2, 3, out.data(), 6), 5);
  EXPECT_EQ(out, (std::vector<int16_t>{4, 1, 2, 3, 4, 0}));
  EXPECT_EQ(PlayRingSamples(ring.data(), 4, 2, 8, out.data(), 6), 0);
  EXPECT_EQ(out, std::vector<int16_t>(6, 0));
  EXPECT_EQ(PlayRingSamples(nullptr, 0, 2, 0, out.data(), 6), 0);
}

TEST(AudioVirtualDevice, PositionMovesOnlyWithItsClock) {
  std::vector<int16_t> ring(100);
  std::iota(ring.begin(), ring.end(), 0);
  TVirtualAudioDevice device;
  TSampleBuffer sink;
  device.SetSink(&sink);
  device.Advance(3);  // closed: silence, no position
  EXPECT_EQ(device.Position(), 0);
  ASSERT_TRUE(device.Open(ring.data(), 100, 163840).Ok());
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(device.Position(), 0);
  device.Advance(150);
  EXPECT_EQ(device.Position(), 150);  // counted across the turn
  // The three silent samples from before the opening reached the sink too, so the ring starts at
  // index 3.
  ASSERT_EQ(sink.samples.size(), 153u);
  EXPECT_EQ(sink.samples[2], 0);
  EXPECT_EQ(sink.samples[3 + 99], 99);
  EXPECT_EQ(sink.samples[3 + 100], 0);
  EXPECT_EQ(sink.samples[3 + 149], 49);
  // 50 ms of clock is 2205 samples; going back in time plays nothing.
  device.AdvanceToMilliseconds(50);
  // The 150 samples moved by Advance do not count towards the 50 ms; the full 2205 are added.
  EXPECT_EQ(device.Position(), 150 + 2205);
  device.AdvanceToMilliseconds(20);
  EXPECT_EQ(device.Position(), 150 + 2205);
  device.Close();
  EXPECT_EQ(device.Position(), 0);
  EXPECT_FALSE(device.IsOpen());
}

// Adds a fixed value to every sample and counts what it was asked for.
class TConstantSource final : public TSampleSource {
 public:
  explicit TConstantSource(int16_t value) : value_(value) {}
  // Adds to what the buffer already holds instead of replacing it, through a mixing sink laid over
  // the buffer.
  void MixInto(int16_t* samples, int64_t count) override {
    std::vector<int16_t> block(static_cast<size_t>(count), value_);
    TMixingSink(samples).WriteSamples(block.data(), count);
    asked += count;
  }
  int64_t asked = 0;

 private:
  int16_t value_;
};

TEST(AudioVirtualDevice, AMixSourceIsAddedToWhatPlaysOpenOrClosed) {
  std::vector<int16_t> ring = {1000, -1000, 32000, -32000};
  TVirtualAudioDevice device;
  TConstantSource source(1000);
  device.SetMixSource(&source);
  device.Advance(2);  // no sink: the source still keeps the device's time
  EXPECT_EQ(source.asked, 2);
  TSampleBuffer sink;
  device.SetSink(&sink);
  device.Advance(2);  // closed: the source alone
  ASSERT_TRUE(device.Open(ring.data(), 4, 1).Ok());
  device.Advance(6);  // the ring, clamped at the top, then played out
  // Two samples come from the source alone. Then 1000 is added to each ring sample: 2000, 0, 33000
  // held at 32767, and -31000. After the single turn the source is alone again.
  EXPECT_EQ(sink.samples, (std::vector<int16_t>{1000, 1000, 2000, 0, 32767, -31000, 1000, 1000}));
  EXPECT_EQ(source.asked, 10);
}

TEST(AudioVirtualDevice, StopsAfterItsLoopCount) {
  std::vector<int16_t> ring(10, 7);
  TVirtualAudioDevice device;
  ASSERT_TRUE(device.Open(ring.data(), 10, 3).Ok());
  device.Advance(100);
  // Ten samples times three turns; the position stays at the end although 100 were asked for.
  EXPECT_EQ(device.Position(), 30);
}

TEST(AudioVirtualDevice, RefusesAnEmptyRingAndReportsInjectedFailures) {
  TVirtualAudioDevice device;
  EXPECT_EQ(device.Open(nullptr, 0, 1).error, TAudioError::kBadFormat);
  std::vector<int16_t> ring(10);
  // The injected failure is used up by one opening, so the same call succeeds the second time.
  device.FailNextOpen({TAudioError::kAllocated, "busy"});
  TAudioResult r = device.Open(ring.data(), 10, 1);
  EXPECT_EQ(r.error, TAudioError::kAllocated);
  EXPECT_EQ(r.text, "busy");
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(device.Open(ring.data(), 10, 1).Ok());
}

}  // namespace
}  // namespace lumov
