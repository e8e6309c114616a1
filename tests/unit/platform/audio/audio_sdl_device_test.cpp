// The SDL2 backend, on SDL's own driver selection: a driver name that does not
// exist must fail the open cleanly, and the silent "dummy" driver must open
// and close without a sound card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/audio_device.h"

namespace lumov {
namespace {

class AudioSdlDevice : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(AudioSdlDevice, AnUnknownDriverFailsWithSdlsText) {
  setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
  auto device = CreateSdlAudioDevice();
  std::vector<int16_t> ring(1000);
  TAudioResult r = device->Open(ring.data(), 1000, 10);
  EXPECT_EQ(r.error, TAudioError::kNoDriver) << r.text;
  EXPECT_FALSE(r.text.empty());
  EXPECT_FALSE(device->IsOpen());
  EXPECT_EQ(device->Position(), 0);
}

TEST_F(AudioSdlDevice, TheDummyDriverOpensAndCloses) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = CreateSdlAudioDevice();
  std::vector<int16_t> ring(1000, 128);
  TAudioResult r = device->Open(ring.data(), 1000, 10);
  ASSERT_TRUE(r.Ok()) << r.text;
  EXPECT_TRUE(device->IsOpen());
  EXPECT_GE(device->Position(), 0);
  device->Close();
  EXPECT_FALSE(device->IsOpen());
  EXPECT_EQ(device->Position(), 0);
  // Reopening works (the audio subsystem is started and stopped with it).
  ASSERT_TRUE(device->Open(ring.data(), 1000, 10).Ok());
  device->Close();
}

}  // namespace
}  // namespace lumov
