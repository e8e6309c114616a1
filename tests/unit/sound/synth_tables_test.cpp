#include "sound/synth_tables.h"

#include <gtest/gtest.h>

namespace lumov {
namespace {

TEST(SynthTables, PhaseStepsFollowTheChipPeriods) {
  const auto& pitch = PitchTable();
  EXPECT_EQ(pitch[45], 42890924);  // A4, 440.4 Hz
  // A tone of phase step d sounds at d × 44100 / 2^32 Hz.
  EXPECT_NEAR(pitch[0] * 44100.0 / 4294967296.0, 32.70, 0.01);
  EXPECT_EQ(pitch[36] / 65536, 388);  // C4: the sampled tones' reference note
  for (int n = 1; n < kNoteCount; ++n) EXPECT_GT(pitch[n], pitch[n - 1]) << n;
}

TEST(SynthTables, SineIsTruncatedTowardsZero) {
  const auto& sine = SineTable();
  EXPECT_EQ(sine[0], 0);
  EXPECT_EQ(sine[512], 126);  // sin(π/2 − a hair) × 127, truncated
  EXPECT_EQ(sine[1024], 0);
  EXPECT_EQ(sine[1536], -126);
  EXPECT_EQ(sine[1], 0);  // 0.39 truncates to 0
  EXPECT_EQ(sine[2047], 0);
}

TEST(SynthTables, StartTablesAreAQuietSquareAndAPlainDecay) {
  TWaveform w = DefaultWaveform();
  EXPECT_EQ(w[0], 103);
  EXPECT_EQ(w[15], 103);
  EXPECT_EQ(w[16], 153);
  EXPECT_EQ(w[31], 153);
  TEnvelope e = DefaultEnvelope();
  EXPECT_EQ(e[0], 15);
  EXPECT_EQ(e[1], 15);
  EXPECT_EQ(e[2], 14);
  EXPECT_EQ(e[30], 0);
  EXPECT_EQ(e[31], 0);
}

}  // namespace
}  // namespace lumov
