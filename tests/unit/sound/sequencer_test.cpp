// The sequencer component: ".vnl" loading, the stream commands' timing and
// flow (sync, jumps, ends) and what a broken stream does.
#include <gtest/gtest.h>

#include "unit/sound/sound_test_support.h"

namespace lumov::testing {
namespace {

// Checks the half-open range from..to. An empty range passes, and the index is not checked, so
// `to` must not exceed the number of samples.
bool Sounds(const std::vector<int16_t>& s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (s[i] == 0) return false;
  }
  return true;
}
// The counterpart of Sounds, with the same half-open range. It is not the negation: a range with
// both zero and nonzero samples fails both.
bool Silent(const std::vector<int16_t>& s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (s[i] != 0) return false;
  }
  return true;
}

TEST(SequenceFile, StatusesOfLoading) {
  TSequencerRig rig;
  TVaronel& mz = rig.Sequencer();
  EXPECT_EQ(mz.LoadSequence("/no/such/dir/music.vnl"), kSoundCannotOpen);

  // A single stream for voice 0, used with two version numbers: 1200 loads cleanly, while 1201
  // loads too but reports the newer version.
  const std::vector<TStream> music = {TStream().Loud().Note(45, 100).End()};
  EXPECT_EQ(mz.LoadSequenceBytes(MakeVnl(music, 1200)), kSoundOk);
  EXPECT_TRUE(mz.HasSequence(0));
  // A newer version is still played.
  EXPECT_EQ(mz.LoadSequenceBytes(MakeVnl(music, 1201)), kSoundNewerVersion);
  EXPECT_TRUE(mz.HasSequence(0));
  EXPECT_EQ(mz.Status(), kSoundNewerVersion);

  // A wrong voice count keeps the music loaded before.
  const std::vector<TStream> other = {TStream(), TStream().Loud().Note(50, 10).End()};
  EXPECT_EQ(mz.LoadSequenceBytes(MakeVnl(other, 1000, 9)), kSoundBadSequence);
  EXPECT_TRUE(mz.HasSequence(0));
  // The refused file had a stream for voice 1, so this shows that nothing was taken from it.
  EXPECT_FALSE(mz.HasSequence(1));
}

TEST(SequenceFile, TruncatedAndHostileFilesAreBadAndLeaveNothingLoaded) {
  const std::string good = MakeVnl({TStream().Loud().Note(45, 100).End()});
  // Overwrites the length of voice 0, which lies at bytes 5 to 8 behind the version and the voice
  // count, low byte first. The stream itself stays as it was, so the length no longer agrees with
  // the data.
  auto withLength0 = [&](int32_t length) {
    std::string f = good;
    for (int i = 0; i < 4; ++i)
      f[5 + i] = static_cast<char>((static_cast<uint32_t>(length) >> (8 * i)) & 0xFF);
    return f;
  };
  // The second case passes its size because the zero bytes would otherwise end the literal after
  // two characters. In the last case the stream begins at offset 9, so a length equal to the whole
  // file size reaches 9 bytes past the end.
  const std::string cases[] = {
      "",
      std::string("\xE8\x03\x00\x00", 4),              // no voice count
      good.substr(0, 7),                               // a length cut short
      good.substr(0, good.size() - 1),                 // the last length cut short
      withLength0(1 << 30),                            // past the end of the file
      withLength0(static_cast<int32_t>(good.size())),  // past the end by a little
  };
  for (const std::string& file : cases) {
    TSequencerRig rig;
    TVaronel& mz = rig.Sequencer();
    ASSERT_EQ(mz.LoadSequenceBytes(good), kSoundOk);
    mz.Play();
    uint8_t status = mz.LoadSequenceBytes(file);
    EXPECT_EQ(status, kSoundBadSequence) << file.size();
    // The count is the fifth byte, so the two shortest files end before it; for those the state of
    // the old music is not checked here.
    if (file.size() >= 5) {
      // The voice count was right: the old music is gone, its voices stopped.
      EXPECT_FALSE(mz.HasSequence(0));
      EXPECT_TRUE(rig.Synth().AllVoicesStopped());
    }
    // Playing after a refused file must simply run through; no result is compared.
    mz.Play();
    for (int i = 0; i < 10; ++i) rig.Step();
  }
}

TEST(SequenceFile, NonPositiveLengthsMeanNoStream) {
  TSequencerRig rig;
  TStream file;
  // The length -5 is followed by no stream bytes, so the length of voice 1 comes next. A loader
  // that moved by the negative amount would lose its place, and voice 4 would not be found.
  file.I32(1000).Byte(10).I32(-5);
  for (int v = 1; v < 10; ++v) {
    // Voice 4 has 5 bytes: four for Loud and one for the end byte.
    file.I32(v == 4 ? 5 : 0);
    if (v == 4) file.Loud().End();
  }
  EXPECT_EQ(rig.Sequencer().LoadSequenceBytes(std::string(file.bytes.begin(), file.bytes.end())),
            kSoundOk);
  EXPECT_FALSE(rig.Sequencer().HasSequence(0));
  EXPECT_TRUE(rig.Sequencer().HasSequence(4));
}

TEST(SequenceFile, AWrongVoiceCountLetsPlayRestartThePreviousMusic) {
  TSequencerRig rig;
  TVaronel& mz = rig.Sequencer();
  rig.Load({TStream().Loud().Note(45, 2000).Note(47, 100000).End()});
  rig.Start();
  // Five steps carry the voice past its first note, so the pitch of note 47 proves that it has
  // left the start before the failed load.
  for (int i = 0; i < 5; ++i) rig.Step();
  EXPECT_EQ(rig.Synth().Voice(0).phaseStep, PitchTable()[47]);
  EXPECT_EQ(mz.LoadSequenceBytes(MakeVnl({}, 1000, 9)), kSoundBadSequence);
  mz.Play();
  // Play goes back to the start of the kept stream; the next step then reads note 45 again.
  EXPECT_EQ(rig.Synth().Voice(0).streamPos, 0u);
  rig.Step();
  EXPECT_EQ(rig.Synth().Voice(0).phaseStep, PitchTable()[45]);
}

TEST(Sequencer, AStoppingVoiceReleasesTheOthersFromASync) {
  TSequencerRig rig;
  // One length unit is two output samples: 1000 units last 2000 samples and the 3000 of voice 1
  // last 6000. Voice 1 has volume 0, so it takes time without being heard and the output shows
  // voice 0 alone.
  auto out = rig.Render({TStream().Loud().Note(45, 1000).Sync().Note(45, 1000).End(),
                         TStream().Volume(0).Note(45, 3000).End()},
                        10000);
  EXPECT_TRUE(Sounds(out, 1, 2001));
  EXPECT_TRUE(Silent(out, 2001, 6001));  // voice 0 waits while voice 1 plays on
  // Voice 1 ends at 6000; voice 0 goes on with the next sample.
  EXPECT_TRUE(Sounds(out, 6001, 8002));
  EXPECT_TRUE(Silent(out, 8002, 10000));
}

TEST(Sequencer, VoicesMeetAtASync) {
  TSequencerRig rig;
  // Voice 0 arrives after 1 s, voice 1 after 2 s; both go on together.
  rig.Load({TStream().Loud().Note(45, 22050).Sync().Note(45, 100000).End(),
            TStream().Volume(0).Note(45, 44100).Sync().Loud().Note(57, 100000).End()});
  // Start answers the absolute sample at which the music begins. Positions given to PlayUntil are
  // absolute as well, so the offset is added there and the samples before it are cut off below.
  int64_t first = rig.Start();
  rig.PlayUntil(first + 88200 + 3000);
  std::vector<int16_t> out(rig.Played().begin() + first, rig.Played().end());
  EXPECT_TRUE(Sounds(out, 1, 44101));
  // Voice 0 waits at the sync from sample 44100, and voice 1 is still in its silent note until
  // 88200.
  EXPECT_TRUE(Silent(out, 44101, 88201));
  EXPECT_TRUE(Sounds(out, 88202, 88300));
  EXPECT_EQ(rig.Synth().Voice(0).state, TVoiceState::kPlaying);
  EXPECT_EQ(rig.Synth().Voice(1).state, TVoiceState::kPlaying);
  // Voice 1 must have gone on to its own second note, not merely been released.
  EXPECT_EQ(rig.Synth().Voice(1).phaseStep, PitchTable()[57]);
}

TEST(Sequencer, JumpsLoopAndASecondJumpInOneRunStops) {
  struct TCase {
    const char* name;
    TStream stream;
    TVoiceState state;
  };
  // Distances count from the jump byte. Volume and Nop take 2 + 1 bytes, so -3 returns to the
  // start of that stream; in the streams with a note it returns to the note. A note of length 0
  // lets no time pass, so it does not save the loop from being stopped; without that stop the
  // voice would run round forever.
  const TCase cases[] = {
      {"self jump", TStream().Jump(0), TVoiceState::kStopped},
      {"loop without a note", TStream().Volume(3).Nop().Jump(-3), TVoiceState::kStopped},
      {"loop with a note", TStream().Loud().Note(45, 10).Jump(-3), TVoiceState::kPlaying},
      {"loop with a zero-length note", TStream().Loud().Note(45, 0).Jump(-3),
       TVoiceState::kStopped},
  };
  for (const TCase& c : cases) {
    TSequencerRig rig;
    rig.Load({c.stream});
    rig.Start();
    for (int i = 0; i < 4; ++i) rig.Step();
    EXPECT_EQ(rig.Synth().Voice(0).state, c.state) << c.name;
  }
}

TEST(Sequencer, BrokenStreamsStopTheirVoiceWithoutReadingPastThem) {
  struct TCase {
    const char* name;
    TStream stream;
    size_t stopsAt;  // stream position after the voice stopped
  };
  // Loud takes four bytes, so a position of 4 means that the voice stopped on the broken command
  // without consuming any of it. An unknown byte is consumed, giving 5, and a complete note gives
  // 4 + 3 = 7. The backward jump of -5 from position 4 would land at -1, just before the stream.
  const TCase cases[] = {
      {"end byte stays", TStream().Loud().End(), 4},
      {"unknown byte is passed", TStream().Loud().Byte(200), 5},
      {"no end byte", TStream().Loud().Note(45, 5), 7},
      {"note cut short", TStream().Loud().Byte(45).Byte(0x10), 4},
      {"jump out forward", TStream().Loud().Jump(1000), 4},
      {"jump out backward", TStream().Loud().Jump(-5), 4},
      {"jump cut short", TStream().Loud().Byte('h').Byte(0), 4},
      {"text without its zero", TStream().Loud().Byte('m').Byte('a').Byte('b'), 4},
      {"sampled tone without its number", TStream().Loud().Byte('u').Text("x.wav"), 4},
      {"waveform cut short", TStream().Loud().Byte('q').Byte(1).Byte(2), 4},
      {"portamento cut short", TStream().Loud().Byte('j').Byte(1).Byte(2).Byte(3), 4},
      {"vibrato cut short", TStream().Loud().Byte('s').Byte(1), 4},
      {"tempo cut short", TStream().Loud().Byte('g').Byte(1), 4},
      {"volume cut short", TStream().Loud().Byte('d'), 4},
  };
  for (const TCase& c : cases) {
    TSequencerRig rig;
    rig.Load({c.stream});
    rig.Start();
    // One step is enough even for the case with a whole note, which lasts just 10 samples.
    rig.Step();
    EXPECT_EQ(rig.Synth().Voice(0).state, TVoiceState::kStopped) << c.name;
    EXPECT_EQ(rig.Synth().Voice(0).streamPos, c.stopsAt) << c.name;
  }
}

TEST(Sequencer, OutOfRangeParametersAreSkippedWithTheirBytes) {
  // The value 200 is a valid waveform byte but too high for an envelope step, so one table serves
  // to check both.
  std::vector<uint8_t> table(32, 200);
  TSequencerRig rig;
  // The first six commands carry numbers just outside their ranges. Their arguments must still be
  // passed over, or bytes of a table or a file name would be read as commands. The valid tables,
  // texts and note behind them arrive intact only if the reader has kept its place.
  rig.Load({TStream()
                .WaveformTable(96, table)
                .EnvelopeTable(16, table)
                .Envelope(16)
                .Tone(112)
                .SampledTone("nothing.wav", 95)
                .Porta(96, 40, 10)
                .WaveformTable(7, table)
                .EnvelopeTable(3, table)
                .Comment("a remark")
                .Byte('o')
                .Text("")
                .Loud()
                .Note(45, 100000)
                .End()});
  rig.Start();
  rig.Step();
  const TEnveloper& synth = rig.Synth();
  const TVoice& voice = synth.Voice(0);
  EXPECT_EQ(voice.state, TVoiceState::kPlaying);
  EXPECT_EQ(voice.tone, 0);
  // Envelope 16 was refused, so the voice still points at envelope 0.
  EXPECT_EQ(voice.envelope, synth.Envelope(0).data());
  EXPECT_EQ(voice.phaseStep, PitchTable()[45]);
  EXPECT_EQ(synth.Waveform(7)[0], 200);
  EXPECT_EQ(synth.Envelope(3)[0], 15);  // envelope steps above 15 are taken as 15
}

TEST(Sequencer, StopAndEnable) {
  TSequencerRig rig;
  TVaronel& mz = rig.Sequencer();
  rig.Load({TStream().Loud().Note(45, 100000).End(), TStream().Loud().Note(50, 100000).End()});
  rig.Start();
  EXPECT_EQ(rig.Synth().Voice(1).state, TVoiceState::kPlaying);
  mz.Stop();
  EXPECT_TRUE(rig.Synth().AllVoicesStopped());
  mz.Enable(false);
  EXPECT_FALSE(rig.Synth().IsOpen());
  EXPECT_EQ(mz.PlayPosition(0), 0);
  // Just the next open fails. Enable uses that failure up, and Play then tries to open the device
  // again.
  rig.Device().FailNextOpen({TAudioError::kAllocated, "busy"});
  mz.Enable(true);
  EXPECT_EQ(mz.Status(), kSoundDeviceFailed);
  mz.Play();
  EXPECT_EQ(mz.Status(), kSoundOk);  // the second open succeeded
}

TEST(Sequencer, ADeviceThatFailsToOpenSetsStatus4AndRendersNothing) {
  TSequencerRig rig;
  TVaronel& mz = rig.Sequencer();
  rig.Load({TStream().Loud().Note(45, 100).End()});
  rig.Device().FailNextOpen({TAudioError::kNoDriver, "none"});
  mz.Play();
  EXPECT_EQ(mz.Status(), kSoundDeviceFailed);
  EXPECT_EQ(rig.Synth().Voice(0).state, TVoiceState::kStopped);
  // The change is ignored, so the volume keeps its full value of 256.
  mz.SetMasterVolume(3);
  EXPECT_EQ(rig.Synth().MasterVolume(), 256);  // refused while failed
  mz.Tick();
  EXPECT_EQ(rig.Synth().TickCount(), 0);
}

TEST(Sequencer, DelayMustStayTenSamplesInsideTheBuffer) {
  TSequencerRig rig(44100);
  TVaronel& mz = rig.Sequencer();
  // The buffer has 44100 samples, and 44090 leaves exactly ten, which is one too few. A refused
  // delay keeps the previous value: first the initial 1000, later 44089.
  mz.SetDelay(44090);
  EXPECT_EQ(mz.Delay(), 1000);
  mz.SetDelay(44089);
  EXPECT_EQ(mz.Delay(), 44089);
  mz.SetDelay(-1);
  EXPECT_EQ(mz.Delay(), 44089);
  mz.SetBufferSize(255);
  EXPECT_EQ(mz.BufferSize(), 44100);
}

TEST(SampledTones, ArePaddedToAPowerOfTwoAndPlayAtTheirOwnRateAtC4) {
  std::vector<uint8_t> samples(3000);
  // The values run from 1 to 250, so the file has no zero byte that could be taken for missing
  // data. The last sample is 250, which makes its replacement by 128 visible.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(1 + i % 250);
  std::string path = WriteTempFile("tone3000.wav", MakeWav(44100, 1, 8, samples));
  TSequencerRig rig;
  rig.Load({TStream().SampledTone(path, 96).Tone(96).Loud().Note(36, 100000).End()});
  rig.Start();
  const TEnveloper& synth = rig.Synth();
  auto slot = synth.SampledTone(96);
  ASSERT_EQ(slot.size(), 4096u);
  EXPECT_EQ(slot[0], samples[0]);
  EXPECT_EQ(slot[2998], samples[2998]);
  EXPECT_EQ(slot[2999], 128);  // the last sample is silenced
  EXPECT_EQ(slot[4095], 128);
  const TVoice& voice = synth.Voice(0);
  // The 3000 samples are padded to 4096 = 2^12, hence the shift of 12.
  EXPECT_EQ(voice.shift, 12);
  EXPECT_TRUE(voice.oneShot);
  // The phase has 32 bits, so 2^32 / 4096 = 1048576 would advance exactly one slot sample per
  // output sample. The product 1048376 comes within 0.02 percent of that, which is the file's own
  // rate.
  EXPECT_EQ(voice.phaseStep, 2702 * 388);
  EXPECT_EQ(voice.phaseStep, 1048376);

  // It plays once and then holds the silent end.
  rig.PlayUntil(rig.Synth().WriteStart() + 30000);
  // 30000 samples are far more than the 4096 in the slot, so the phase must rest within two steps
  // of its upper end. Had it wrapped, the sound would have started again. The voice still counts
  // as playing, because the note lasts 200000 samples.
  EXPECT_GE(voice.phase, static_cast<uint32_t>(-2 * 1048376));
  EXPECT_EQ(voice.state, TVoiceState::kPlaying);
}

TEST(SampledTones, ReloadingASlotMovesItsVoicesToToneZero) {
  std::string small = WriteTempFile("small.wav", MakeWav(44100, 1, 8, {10, 20, 30}));
  std::string one = WriteTempFile("one.wav", MakeWav(44100, 1, 8, {99}));
  TSequencerRig rig;
  // Voice 0 plays tone 97; then moves to the empty slot 98 (only its number
  // changes) while voice 1 reloads slot 97.
  rig.Load(
      {TStream().SampledTone(small, 97).Tone(97).Loud().Note(36, 100).Tone(98).Note(36, 100000),
       TStream().Rest(150).SampledTone(one, 97).Rest(100000)});
  // Voice 0 changes to tone 98 after 200 samples, and voice 1 reloads slot 97 after 300.
  rig.Start();
  rig.Step();
  const TVoice& voice = rig.Synth().Voice(0);
  EXPECT_EQ(voice.tone, 0);
  // By then the tone number was 98 while the waveform was still that of slot 97. Looking for
  // voices by number alone would miss this one and leave it on the replaced samples.
  EXPECT_EQ(voice.waveform, rig.Synth().Waveform(0).data());
  // A one-sample file gives a one-byte slot of silence.
  ASSERT_EQ(rig.Synth().SampledTone(97).size(), 1u);
  // One sample is already a power of two, so nothing is padded, and as the last sample it is
  // silenced: 99 becomes 128.
  EXPECT_EQ(rig.Synth().SampledTone(97)[0], 128);
}

}  // namespace
}  // namespace lumov::testing
