/*
 * Tests the generator alone, on a virtual device whose play position is moved on by hand. Each
 * test, and each failure case, builds its own rig, so requested length, ring and last result start
 * fresh. A requested length is only noted until Open sizes the ring from it. Open also records a
 * result that later calls report as a flag, a code and a text.
 */
#include "sound/sound_generator.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/virtual_audio_device.h"

namespace lumov {
namespace {

struct TGeneratorRig {
  // The raw pointer is taken before the move, since d is empty afterwards. The generator then owns
  // the device, so the pointer is for use only while the generator lives.
  TGeneratorRig() {
    auto d = std::make_unique<TVirtualAudioDevice>();
    device = d.get();
    generator = std::make_unique<TSoundGenerator>(std::move(d));
  }
  TVirtualAudioDevice* device;
  std::unique_ptr<TSoundGenerator> generator;
};

// A value out of range is dropped, not clamped: 255 leaves 22050 in place instead of becoming 256.
TEST(SoundGenerator, RequestedLengthAcceptsOnly256To59999) {
  TGeneratorRig rig;
  TSoundGenerator& g = *rig.generator;
  EXPECT_EQ(g.RequestedLength(), 22050);
  g.SetRequestedLength(255);
  EXPECT_EQ(g.RequestedLength(), 22050);
  g.SetRequestedLength(60000);
  EXPECT_EQ(g.RequestedLength(), 22050);
  g.SetRequestedLength(256);
  EXPECT_EQ(g.RequestedLength(), 256);
  g.SetRequestedLength(59999);
  EXPECT_EQ(g.RequestedLength(), 59999);
}

TEST(SoundGenerator, OpenFillsTheRingAndLengthChangesWaitForTheNextOpen) {
  TGeneratorRig rig;
  TSoundGenerator& g = *rig.generator;
  EXPECT_EQ(g.Ring()[0], 0);  // constructed zeroed
  g.SetRequestedLength(1000);
  g.Open();
  ASSERT_TRUE(g.IsOpen());
  EXPECT_FALSE(g.Failed());
  EXPECT_EQ(g.LastErrorText(), "MMSYSERR_NOERROR");
  EXPECT_EQ(g.RingLength(), 1000);
  EXPECT_EQ(g.Ring()[0], 128);
  EXPECT_EQ(g.Ring()[999], 128);
  // Storage goes on past the ring length, and Open fills only the 1000 samples in use with 128.
  EXPECT_EQ(g.Ring()[1000], 0);

  g.SetRequestedLength(2000);
  EXPECT_EQ(g.RingLength(), 1000);
  g.Close();
  g.Open();
  EXPECT_EQ(g.RingLength(), 2000);
}

TEST(SoundGenerator, PlayPositionKeepsCountingAcrossTurns) {
  TGeneratorRig rig;
  TSoundGenerator& g = *rig.generator;
  g.SetRequestedLength(44100);
  EXPECT_EQ(g.DevicePosition(), 0);
  g.Open();
  // One full turn of the ring plus 10 samples; a position inside the ring would read 10 here, not
  // 44110.
  rig.device->Advance(44100 + 10);
  EXPECT_EQ(g.DevicePosition(), 44110);
  g.Close();
  EXPECT_EQ(g.DevicePosition(), 0);
}

TEST(SoundGenerator, FailedOpensRecordTheirResult) {
  // The "x" texts must not come back: where the error has a name, that name replaces the device's
  // text.
  struct TCase {
    TAudioResult result;
    int32_t code;
    const char* text;
  };
  const TCase cases[] = {
      {{TAudioError::kNoDriver, "no driver"}, 6, "MMSYSERR_NODRIVER"},
      {{TAudioError::kBadDevice, "x"}, 2, "MMSYSERR_BADDEVICEID"},
      {{TAudioError::kAllocated, "x"}, 4, "MMSYSERR_ALLOCATED"},
      {{TAudioError::kNoMemory, "x"}, 7, "MMSYSERR_NOMEM"},
      {{TAudioError::kBadFormat, "x"}, 32, "WAVERR_BADFORMAT"},
      {{TAudioError::kNotSupported, "x"}, 8, "MMSYSERR_NOTSUPPORTED"},
      // A failure without a name of ours keeps the device's own text.
      {{TAudioError::kOther, "Audio subsystem is not initialized"},
       -1,
       "Audio subsystem is not initialized"},
  };
  for (const TCase& c : cases) {
    TGeneratorRig rig;
    rig.device->FailNextOpen(c.result);
    rig.generator->Open();
    EXPECT_FALSE(rig.generator->IsOpen());
    EXPECT_TRUE(rig.generator->Failed());
    EXPECT_EQ(rig.generator->LastResult(), c.code);
    EXPECT_EQ(rig.generator->LastErrorText(), c.text);
    // Nothing is retried, but a later open may succeed and clears the failure.
    rig.generator->Open();
    EXPECT_TRUE(rig.generator->IsOpen());
    EXPECT_FALSE(rig.generator->Failed());
  }
}

TEST(SoundGenerator, ResultTexts) {
  EXPECT_EQ(WaveResultText(0), "MMSYSERR_NOERROR");
  EXPECT_EQ(WaveResultText(5), "MMSYSERR_INVALHANDLE");
  EXPECT_EQ(WaveResultText(34), "WAVERR_UNPREPARED");
  EXPECT_EQ(WaveResultText(35), "WAVERR_SYNC");
  // A code without a name is spelled from its number.
  EXPECT_EQ(WaveResultText(11), "MMSYSTEM11");
}

}  // namespace
}  // namespace lumov
