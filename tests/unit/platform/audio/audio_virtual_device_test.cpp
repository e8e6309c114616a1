#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/audio/ring_playback.h"
#include "platform/audio/virtual_audio_device.h"

namespace lumov {
namespace {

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
  ASSERT_EQ(sink.samples.size(), 153u);
  EXPECT_EQ(sink.samples[2], 0);
  EXPECT_EQ(sink.samples[3 + 99], 99);
  EXPECT_EQ(sink.samples[3 + 100], 0);
  EXPECT_EQ(sink.samples[3 + 149], 49);
  // 50 ms of clock is 2205 samples; going back in time plays nothing.
  device.AdvanceToMilliseconds(50);
  EXPECT_EQ(device.Position(), 150 + 2205);
  device.AdvanceToMilliseconds(20);
  EXPECT_EQ(device.Position(), 150 + 2205);
  device.Close();
  EXPECT_EQ(device.Position(), 0);
  EXPECT_FALSE(device.IsOpen());
}

TEST(AudioVirtualDevice, StopsAfterItsLoopCount) {
  std::vector<int16_t> ring(10, 7);
  TVirtualAudioDevice device;
  ASSERT_TRUE(device.Open(ring.data(), 10, 3).Ok());
  device.Advance(100);
  EXPECT_EQ(device.Position(), 30);
}

TEST(AudioVirtualDevice, RefusesAnEmptyRingAndReportsInjectedFailures) {
  TVirtualAudioDevice device;
  EXPECT_EQ(device.Open(nullptr, 0, 1).error, TAudioError::kBadFormat);
  std::vector<int16_t> ring(10);
  device.FailNextOpen({TAudioError::kAllocated, "busy"});
  TAudioResult r = device.Open(ring.data(), 10, 1);
  EXPECT_EQ(r.error, TAudioError::kAllocated);
  EXPECT_EQ(r.text, "busy");
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(device.Open(ring.data(), 10, 1).Ok());
}

}  // namespace
}  // namespace lumov
