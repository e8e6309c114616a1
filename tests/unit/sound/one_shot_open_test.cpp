// An effect played right after the device opens (before its first burst) is
// heard whole: every one of its samples sounds once, none is written over by
// the first burst.
#include <gtest/gtest.h>

#include "unit/sound/sound_test_support.h"

namespace lumov::testing {
namespace {

TEST(OneShotOpen, TheFirstEffectAfterTheDeviceOpensSoundsWhole) {
  TSequencerRig rig;
  rig.Sequencer().Enable(true);            // opened; no burst rendered yet
  std::vector<uint8_t> sound(30000, 129);  // +1 above the zero line: 256 at volume 256
  rig.Synth().PlayOneShot(sound.data(), 30000, 256);
  rig.PlayUntil(80000);
  const auto& played = rig.Played();
  int64_t sounding = 0;
  for (int16_t s : played) {
    if (s != 0 && s != 128) {
      ++sounding;
      EXPECT_TRUE(s == 256 || s == 384) << s;
    }
  }
  EXPECT_EQ(sounding, 30000);
}

}  // namespace
}  // namespace lumov::testing
