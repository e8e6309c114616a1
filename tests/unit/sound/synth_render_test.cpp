// Rendering through the synthesizer, checked on the samples the device plays.
#include <gtest/gtest.h>

#include <algorithm>

#include "unit/sound/sound_test_support.h"

namespace lumov::testing {
namespace {

// First and one-past-last index of the samples that are not 0.
std::pair<int64_t, int64_t> SoundingSpan(const std::vector<int16_t>& s) {
  auto first = std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; });
  auto last = std::find_if(s.rbegin(), s.rend(), [](int16_t v) { return v != 0; });
  if (first == s.end()) return {0, 0};
  return {first - s.begin(), s.rend() - last};
}

int SignChanges(const std::vector<int16_t>& s, size_t from, size_t to) {
  int changes = 0;
  for (size_t i = from + 1; i < to; ++i) changes += (s[i] < 0) != (s[i - 1] < 0);
  return changes;
}

TEST(SynthRender, TheDefaultSquareGivesMinus352And351) {
  TSequencerRig rig;
  auto out = rig.Render({TStream().Loud().Note(45, 11025).End()}, 30000);
  // The note's commands run after the first sample has been mixed.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], -352);  // phase 0: the low half of the square
  for (int i = 1; i <= 22050; ++i) {
    ASSERT_TRUE(out[i] == -352 || out[i] == 351) << i << ": " << out[i];
  }
  EXPECT_EQ(out[22051], 0);
  // A4 at 440.4 Hz: two sign changes per period.
  EXPECT_NEAR(SignChanges(out, 1, 22051), 2 * 440.4 * 0.5, 2);
}

TEST(SynthRender, NoteLengthFollowsTheTempo) {
  struct TCase {
    int tempo;
    int64_t samples;
  };
  for (TCase c : {TCase{120, 22050}, TCase{240, 11025}, TCase{60, 44100}}) {
    TSequencerRig rig;
    auto out = rig.Render({TStream().Tempo(c.tempo).Loud().Note(45, 11025).End()}, 50000);
    auto [first, end] = SoundingSpan(out);
    EXPECT_EQ(first, 1) << c.tempo;
    EXPECT_EQ(end - first, c.samples) << c.tempo;
  }
}

// The tempo is a 16-bit number: tempos past one byte (256 and up, to the
// largest, 65535) give notes of ticks * 240 / tempo samples (as 11025 ticks
// at 120 sound for 22050), not the lengths of the tempo's low byte.
TEST(SynthRender, TemposPastOneByteUpTo65535GiveTheirNoteLengths) {
  struct TCase {
    int tempo;
    int ticks;
    int64_t samples;
  };
  for (TCase c : {TCase{255, 11220, 10560}, TCase{256, 12800, 12000}, TCase{300, 11025, 8820},
                  TCase{1000, 11025, 2646}, TCase{65535, 65535, 240}}) {
    TSequencerRig rig;
    auto out = rig.Render({TStream().Tempo(c.tempo).Loud().Note(45, c.ticks).End()}, 20000);
    auto [first, end] = SoundingSpan(out);
    EXPECT_EQ(first, 1) << c.tempo;
    EXPECT_EQ(end - first, c.samples) << c.tempo;
  }
}

// An envelope steps at its speed on every second sample of a burst: a table
// loud for its first 16 steps and silent after them falls silent once the
// position (speed per step, 2048 a table step) reaches 16 * 2048. A burst of
// odd length lets one step slip: a few samples in thousands.
TEST(SynthRender, AnEnvelopeStepsAtItsSpeedEverySecondSample) {
  std::vector<uint8_t> table(32, 0);
  std::fill(table.begin(), table.begin() + 16, 15);
  for (int speed : {2, 7, 64, 255}) {
    TSequencerRig rig;
    auto out = rig.Render({TStream()
                               .EnvelopeTable(1, table)
                               .Envelope(1)
                               .Volume(15)
                               .EnvSpeed(speed)
                               .Note(45, 60000)
                               .End()},
                          70000);
    auto [first, end] = SoundingSpan(out);
    const int64_t steps = (16 * 2048 + speed - 1) / speed;
    EXPECT_EQ(first, 1) << speed;
    EXPECT_NEAR(end - first, 2 * steps, 2 + steps / 500) << speed;
  }
}

TEST(SynthRender, TempoSetByOneVoiceDrivesEveryVoice) {
  TSequencerRig rig;
  // Voice 1 is silent and only sets the tempo.
  auto out =
      rig.Render({TStream().Loud().Note(45, 11025).End(), TStream().Tempo(240).End()}, 30000);
  auto [first, end] = SoundingSpan(out);
  EXPECT_EQ(end - first, 11025);
}

TEST(SynthRender, TiedNotesSoundAsOneLongNote) {
  auto render = [](TStream s) { return TSequencerRig().Render({s}, 30000); };
  auto one = render(TStream().Volume(15).EnvSpeed(30).Note(45, 11025).End());
  auto tied = render(TStream().Volume(15).EnvSpeed(30).Note(45, 5000).Tie().Note(45, 6025).End());
  auto untied = render(TStream().Volume(15).EnvSpeed(30).Note(45, 5000).Note(45, 6025).End());
  EXPECT_EQ(one, tied);
  // Without the tie the envelope starts again: sound after the decay ended.
  EXPECT_NE(one, untied);
  EXPECT_EQ(one[12000], 0);
  EXPECT_NE(untied[10002], 0);
}

TEST(SynthRender, MasterVolumeScalesTowardsZero) {
  struct TCase {
    int volume;
    int16_t low, high;
  };
  for (TCase c :
       {TCase{128, -176, 175}, TCase{256, -352, 351}, TCase{300, -352, 351}, TCase{64, -88, 87},
        TCase{0, 0, 0}, TCase{-256, -351, 352}, TCase{INT32_MIN, -32768, 32767}}) {
    TSequencerRig rig;
    rig.Sequencer().SetMasterVolume(c.volume);
    auto out = rig.Render({TStream().Loud().Note(45, 1000).End()}, 2000);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), c.low) << c.volume;
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), c.high) << c.volume;
  }
}

TEST(SynthRender, DetuneAndVibratoMovePitch) {
  const int32_t a4 = PitchTable()[45];
  TSequencerRig rig;
  rig.Load({TStream().Loud().Detune(-3).Note(45, 100).End()});
  rig.Start();
  EXPECT_EQ(rig.Synth().Voice(0).phaseStep, a4 - 3 * (a4 / 2048));

  // Vibrato changes the phase but never the phase step; it waits its delay.
  TSequencerRig vib;
  auto plain = TSequencerRig().Render({TStream().Loud().Note(45, 8000).End()}, 16000);
  auto wobbly = vib.Render({TStream().Loud().Vibrato(1, 40, 60).Note(45, 8000).End()}, 16000);
  EXPECT_NE(plain, wobbly);
  TSequencerRig late;
  auto delayed = late.Render(
      {TStream().Loud().Vibrato(1, 40, 60).VibratoDelay(1).Note(45, 8000).End()}, 16000);
  // One unit of delay counts 44100 down by the tempo (120) every sample:
  // 367.5 samples of plain tone first.
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 368, delayed.begin()));
  EXPECT_FALSE(std::equal(plain.begin(), plain.begin() + 4000, delayed.begin()));
}

TEST(SynthRender, PortamentoSlidesBetweenTheTwoPitches) {
  TSequencerRig rig;
  auto out = rig.Render({TStream().Loud().Porta(45, 57, 11025).End()}, 23000);
  // An octave up over the half second: the end has twice the crossings.
  int early = SignChanges(out, 1, 2001);
  int late = SignChanges(out, 20051, 22051);
  EXPECT_GT(late, early * 3 / 2);
  EXPECT_LT(late, early * 5 / 2);
  const int32_t a5 = PitchTable()[57];
  EXPECT_NEAR(rig.Synth().Voice(0).phaseStep, a5, 22050);
}

TEST(SynthRender, TenOneShotsAtOnceKeepNineAndTheTenthReplacesTheNinth) {
  TSequencerRig rig;
  rig.Sequencer().Enable(true);
  rig.Sequencer().Tick();                  // primes the render window: writeEnd = 19999
  std::vector<uint8_t> sound(30000, 129);  // +1 above the zero line
  for (int k = 0; k < 10; ++k) rig.Synth().PlayOneShot(sound.data(), 30000, 1 << k);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(rig.Synth().OneShotSlot(i).volume, 1 << (i - 1));
  EXPECT_EQ(rig.Synth().OneShotSlot(9).volume, 512);
  rig.PlayUntil(40000);
  const auto& played = rig.Played();
  const int nine = 255 + 512;  // volumes 1..128 and 512
  // Each sound is mixed at once into what is rendered, from oneShotDelay
  // samples on (the idle ring holds 128, the priming burst rendered 19998):
  // the ninth sound was mixed there before the tenth took its slot.
  const int ten = nine + 256;
  EXPECT_EQ(played[999], 128);
  EXPECT_EQ(played[1000], 128 + ten);
  EXPECT_EQ(played[19997], 128 + ten);
  EXPECT_EQ(played[19998], ten);
  // Later bursts mix the nine sounds that keep their slots.
  const int all = nine;
  EXPECT_EQ(played[19999], all);
  EXPECT_EQ(played[30999], all);
  EXPECT_EQ(played[31000], 0);
}

TEST(SynthRender, FreedSoundEffectsStopSounding) {
  std::vector<uint8_t> samples(20000, 200);
  std::string path = WriteTempFile("effect.wav", MakeWav(44100, 1, 8, samples));
  TSequencerRig rig;
  TVaronel& mz = rig.Sequencer();
  int32_t handle = mz.LoadSoundEffect(path);
  ASSERT_NE(handle, 0);
  mz.Enable(true);
  mz.Tick();
  ASSERT_TRUE(mz.PlaySoundEffect(handle, 10));
  EXPECT_GT(rig.Synth().OneShotSlot(1).remaining, 0);
  EXPECT_TRUE(mz.FreeSoundEffect(handle));
  EXPECT_EQ(rig.Synth().OneShotSlot(1).remaining, 0);
  EXPECT_FALSE(mz.PlaySoundEffect(handle, 10));
  EXPECT_FALSE(mz.FreeSoundEffect(handle));
  rig.PlayUntil(30000);
  EXPECT_EQ(rig.Played()[25000], 0);

  EXPECT_EQ(mz.LoadSoundEffect(path + ".missing"), 0);
  EXPECT_EQ(mz.Status(), kSoundCannotOpen);
  std::string notWave = WriteTempFile("not-a-wave.wav", "RIFF....junk");
  EXPECT_EQ(mz.LoadSoundEffect(notWave), 0);
  EXPECT_EQ(mz.Status(), kSoundNoFormat);
}

TEST(SynthRender, EventsApplyAtTheirPlayClockTime) {
  const int32_t a4 = PitchTable()[45];
  // The second burst renders from sample 19999 while the play clock reads
  // 2205. An event for time 0 is past: it applies at that first sample.
  struct TCase {
    int32_t time;
    int64_t firstSounding;
  };
  for (TCase c : {TCase{0, 19999}, TCase{3000, 19999 + 3000 - 2205}}) {
    TSequencerRig rig;
    rig.Sequencer().Enable(true);
    rig.Sequencer().Tick();
    rig.Sequencer().QueueEvent(3, 1, a4, c.time);
    rig.Sequencer().QueueEvent(3, 2, 15 * 15 * 128, c.time);
    EXPECT_TRUE(rig.Synth().Voice(3).driven);
    rig.PlayUntil(30000);
    const auto& played = rig.Played();
    EXPECT_EQ(played[c.firstSounding - 1], 0) << c.time;
    EXPECT_EQ(played[c.firstSounding], -352) << c.time;
  }
}

TEST(SynthRender, ADrivenVoiceIgnoresItsNotesUntilTheDeviceReopens) {
  TSequencerRig rig;
  TVaronel& mz = rig.Sequencer();
  rig.Load({TStream().Loud().Note(57, 100).Note(60, 100).Jump(-6)});
  mz.Play();
  mz.QueueEvent(0, 1, 12345, 0);
  mz.Tick();
  rig.PlayUntil(30000);
  EXPECT_EQ(rig.Synth().Voice(0).phaseStep, 12345);
  EXPECT_EQ(rig.Synth().Voice(0).state, TVoiceState::kPlaying);

  mz.Enable(false);
  mz.Enable(true);
  EXPECT_FALSE(rig.Synth().Voice(0).driven);
  mz.Play();
  mz.Tick();
  EXPECT_EQ(rig.Synth().Voice(0).phaseStep, PitchTable()[57]);
}

TEST(SynthRender, AFullEventRingDropsItsOldestEntry) {
  TSequencerRig rig;
  rig.Sequencer().Enable(true);
  for (int i = 0; i < 100; ++i) rig.Sequencer().QueueEvent(2, 2, i, 0);
  rig.Sequencer().Tick();
  rig.Step();
  EXPECT_EQ(rig.Synth().Voice(2).volume, 99);
}

TEST(SynthRender, CalibrationWritesABuzzPeakingAtThePlayOffset) {
  TSequencerRig rig;
  TVaronel& mz = rig.Sequencer();
  mz.Enable(true);
  EXPECT_EQ(mz.PlayPosition(0), 2000);  // the latency correction before calibration
  mz.Calibration(700, 3000);
  mz.Tick();
  const int16_t* ring = rig.Synth().Ring();
  EXPECT_EQ(ring[3000], 20000);
  EXPECT_EQ(ring[3049], (700 - 49) * 20000 / 700);
  EXPECT_EQ(ring[3050], 0);  // the silent half of each 100-sample period
  EXPECT_EQ(ring[2301], 1 * 20000 / 700);
  EXPECT_EQ(ring[3700], 0);
  EXPECT_EQ(mz.PlayPosition(0), 3000);
  // Level 0 ends the signal and keeps the offset.
  mz.Calibration(0, 9999);
  EXPECT_EQ(mz.PlayPosition(0), 3000);
}

TEST(SynthRender, RenderWindowStaysAheadOfThePlayPosition) {
  TSequencerRig rig;
  TVaronel& mz = rig.Sequencer();
  rig.Load({TStream().Loud().Note(45, 60000).End()});
  EXPECT_EQ(rig.Start(), 19998);
  EXPECT_EQ(mz.PlayPosition(1), 19998);
  EXPECT_EQ(mz.PlayPosition(2), 19999);
  rig.Step();
  EXPECT_EQ(mz.PlayPosition(1), 19999);
  EXPECT_EQ(mz.PlayPosition(2), 2205 + 20000);
  EXPECT_EQ(mz.PlayPosition(3), 2205 + 2000 - 19999);
  EXPECT_EQ(mz.PlayPosition(7), 0);
  // A second tick at the same position renders nothing more.
  mz.Tick();
  EXPECT_EQ(mz.PlayPosition(1), 2205 + 20000);
  EXPECT_EQ(mz.PlayPosition(2), 2205 + 20000);
  // A write-ahead beyond the ring is bounded by the ring.
  mz.SetWriteAhead(100000);
  rig.Step();
  EXPECT_EQ(mz.PlayPosition(2), 2 * 2205 + 44100 - 1);
  // A negative write-ahead renders behind the play position, inside the ring.
  mz.SetWriteAhead(-5000);
  rig.Step();
  rig.Step();
  EXPECT_EQ(mz.PlayPosition(2), 4 * 2205 - 5000);
}

}  // namespace
}  // namespace lumov::testing
