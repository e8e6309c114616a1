// The SoundEffect, BGM and MediaPlayer natives on a sequencer whose virtual
// device keeps what it plays, and the kernel library classes that wrap them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/classes/class_alias.h"
#include "runtime/vm/runtime_error.h"
#include "sound/sound_calibration.h"
#include "unit/sound/sound_natives_fixture.h"

namespace lumov::testing {
namespace {

// Calls the sound natives by name through their three groups and checks the exact samples that
// reach the device, the synthesizer's state and the current music player. Device time moves when a
// test advances it or plays on, so the place of a sound can be computed beforehand. Played() keeps
// growing across device openings while device positions start again at 0; a test therefore notes
// Played().size() before an open and adds it to later positions. Whether the device is open often
// serves as the sign that a call took effect, since playing an effect or a music file opens it.
const TNativeGroup& SE() {
  return SoundEffectNatives();
}
const TNativeGroup& MP() {
  return MediaPlayerNatives();
}
const TNativeGroup& Bgm() {
  return BgmNatives();
}

// 100 samples 10 steps above the zero line: (138 − 128) × volume each.
std::string Beep() {
  // The tests compare with 10 × 128 = 1280 at the default volume. The length of 100 samples lets
  // them check both the last sounding sample and the silence behind it.
  return MakeWav(44100, 1, 8, std::vector<uint8_t>(100, 138));
}

// Voice 0: A4 for 22050 samples, the plain square of ±352.
std::string Song() {
  return MakeVnl({TStream().Loud().Note(45, 11025).End()});
}

// Measures an effect against a silent background, so that a recorded sample is the effect's own
// contribution and nothing else.
class SoundEffectNativesTest : public SoundNativesTest {
 protected:
  // Starts the device and plays on until the ring holds rendered silence
  // around the play position; answers the index in Played() of device
  // position 0.
  size_t StartQuietDevice() {
    // Only a closed device is started. Later calls in the same test keep the first index, which
    // stays right because positions run on until the device closes.
    if (!Synth().IsOpen()) {
      openAt_ = Played().size();
      Call(MP(), "_n_start");
      Rig().Sequencer().Tick();
    }
    // The target is an absolute device position, not a distance: once the device is past 22050
    // this returns without playing more.
    PlayUntil(22050);
    return openAt_;
  }

  int32_t Load(const std::string& name) {
    TText file(name);
    return IntCall(SE(), "_n_loadSE", {file});
  }

  // What the effect adds to the samples from oneShotDelay after the play
  // position on; the neighbours must stay silent.
  std::vector<int16_t> PlayAndRecord(int32_t handle, std::optional<int32_t> volume, size_t count) {
    // The quiet start has to come first. Right after an open the ring still holds its start value,
    // which would be added to the effect.
    size_t openAt = StartQuietDevice();
    // Taken before the native runs, because the delay counts from the play position at the moment
    // of the call.
    int64_t p = Synth().DevicePosition();
    if (volume) {
      Call(SE(), "_n_play", {IntValue(handle), IntValue(0), IntValue(*volume)});
    } else {
      // Leaves the volume argument out altogether, which tests the native's own default instead of
      // a value passed in.
      Call(SE(), "_n_play", {IntValue(handle)});
    }
    int64_t start = p + Synth().OneShotDelay();
    // Plays 5000 samples past the wanted range, so that all of it is in Played() before the
    // iterators below are formed.
    PlayUntil(start + static_cast<int64_t>(count) + 5000);
    // The sample just before the start must be 0. This also requires that an effect played earlier
    // in the same test has ended.
    EXPECT_EQ(Played()[openAt + start - 1], 0);
    return {Played().begin() + static_cast<int64_t>(openAt + start),
            Played().begin() + static_cast<int64_t>(openAt + start + count)};
  }

 private:
  // Index in Played() at which the current opening of the device began. It is set only where
  // StartQuietDevice opens the device itself; if a test has opened it by another call, this value
  // does not belong to that opening.
  size_t openAt_ = 0;
};

TEST_F(SoundEffectNativesTest, AnEffectIsMixedAtItsVolumeAfterTheDelay) {
  PutFile("beep.wav", Beep());
  const int32_t handle = Load("beep.wav");
  ASSERT_NE(handle, 0);
  struct Case {
    std::optional<int32_t> volume;
    int16_t sample;
  };
  // Each result is 10 × volume: 1280 without an argument (so the default is 128), 640 for 64,
  // silence for 0, and a mirrored wave of -1280 for -128.
  for (const Case& c : {Case{std::nullopt, 1280}, Case{64, 640}, Case{0, 0}, Case{-128, -1280}}) {
    std::vector<int16_t> s = PlayAndRecord(handle, c.volume, 110);
    for (size_t i = 0; i < 100; ++i) ASSERT_EQ(s[i], c.sample) << i;
    for (size_t i = 100; i < 110; ++i) ASSERT_EQ(s[i], 0) << i;
  }
}

TEST_F(SoundEffectNativesTest, A22050HzStereoFileSoundsFromItsLeftChannelAtTwiceTheLength) {
  // Left +2560 (becomes byte 138), right at the bottom: the right is ignored.
  std::vector<uint8_t> frames;
  for (int i = 0; i < 50; ++i) {
    // One 16-bit little-endian frame: left 0x0A00 = 2560, right 0x8000 = -32768. The left sample
    // becomes 2560 / 256 + 128 = 138, the same byte as in Beep(). Had the right channel been mixed
    // in, the result could not be 1280.
    for (int b : {0x00, 0x0A, 0x00, 0x80}) frames.push_back(static_cast<uint8_t>(b));
  }
  PutFile("stereo.wav", MakeWav(22050, 2, 16, frames));
  // 50 frames at 22050 Hz fill 100 samples at 44100 Hz, so the sound must end exactly at index
  // 100.
  std::vector<int16_t> s = PlayAndRecord(Load("stereo.wav"), 128, 110);
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(s[i], 1280) << i;
  EXPECT_EQ(s[100], 0);
}

TEST_F(SoundEffectNativesTest, A48000HzFileLoadsAsASoundThatPlaysNothing) {
  // The bytes lie far from the zero line: played at volume 128 they would give (200 − 128) × 128 =
  // 9216, so silence cannot be mistaken for a faint sound.
  PutFile("fast.wav", MakeWav(48000, 1, 8, std::vector<uint8_t>(480, 200)));
  const int32_t handle = Load("fast.wav");
  ASSERT_NE(handle, 0);
  for (int16_t v : PlayAndRecord(handle, 128, 200)) ASSERT_EQ(v, 0);
}

TEST_F(SoundEffectNativesTest, FilesAreFoundInThePageFolderIgnoringCase) {
  PutFile("se/Jump.WAV", Beep());
  EXPECT_NE(Load("se\\jump.wav"), 0);
  EXPECT_NE(Load("se/JUMP.wav"), 0);
  // A full kernel path works as well as one relative to the page folder.
  EXPECT_NE(Load(KernelPathFromHost(PageDir()) + "\\se\\Jump.WAV"), 0);
  // Every load is a sound of its own.
  EXPECT_NE(Load("se\\jump.wav"), Load("se\\jump.wav"));
}

TEST_F(SoundEffectNativesTest, MissingAndUnusableFilesLoadAsZero) {
  PutFile("text.wav", "RIFF....not a wave at all");
  // The first 36 bytes end right after the format fields, so the file has a valid format but no
  // data chunk.
  PutFile("nodata.wav", MakeWav(44100, 1, 8, {}).substr(0, 36));
  std::filesystem::create_directories(PageDir() + "/folder.wav");
  // The order of the cases matters: the status is not reset by a file that is never opened, so the
  // three cases that expect kSoundOk must run before those that set kSoundNoFormat.
  struct Case {
    const char* name;
    uint8_t status;
  };
  // A missing file is not even opened: the status stays as it was (0).
  for (const Case& c :
       {Case{"missing.wav", kSoundOk}, Case{"folder.wav", kSoundOk}, Case{"", kSoundOk},
        Case{"text.wav", kSoundNoFormat}, Case{"nodata.wav", kSoundNoFormat}}) {
    EXPECT_EQ(Load(c.name), 0) << c.name;
    EXPECT_EQ(Rig().Sequencer().Status(), c.status) << c.name;
  }
  // An argument that is not text answers 0 like a file that cannot be loaded.
  EXPECT_EQ(IntCall(SE(), "_n_loadSE", {IntValue(5)}), 0);
}

TEST_F(SoundEffectNativesTest, ForgedHandlesNeitherPlayNorOpenTheDevice) {
  PutFile("beep.wav", Beep());
  const int32_t handle = Load("beep.wav");
  // (An object argument reads as 1, which would name the first sound.)
  for (const TValue& forged : std::initializer_list<TValue>{
           IntValue(handle + 1), IntValue(-1), IntValue(0), IntValue(INT32_MAX), NullValue(),
           FloatValue(0.5f), ErrorValue(3), NativeValue(12345)}) {
    // The volume is a full 128, so the handle is the only reason for the call to do nothing. A
    // valid handle would open the device here.
    Call(SE(), "_n_play", {forged, IntValue(0), IntValue(128)});
    EXPECT_FALSE(Synth().IsOpen()) << ValueToText(forged);
  }
  // Too few arguments: nothing at all.
  EXPECT_EQ(ValueToInt(Call(SE(), "_n_loadSE")), 777);
  Call(SE(), "_n_play");
  Call(SE(), "_n_freeSE");
  EXPECT_FALSE(Synth().IsOpen());
}

TEST_F(SoundEffectNativesTest, FreeClosesTheDeviceForAnyNonZeroHandle) {
  PutFile("beep.wav", Beep());
  const int32_t handle = Load("beep.wav");
  Call(MP(), "_n_start");
  Call(SE(), "_n_freeSE", {IntValue(0)});
  EXPECT_TRUE(Synth().IsOpen());
  // The handle names no loaded sound, yet the device closes: the native closes it for a number
  // other than 0 without first requiring that the sound exists.
  Call(SE(), "_n_freeSE", {IntValue(handle + 100)});
  EXPECT_FALSE(Synth().IsOpen());
  // The sound itself is still loaded and plays (which reopens the device):
  // right after an open it goes into the ring at once, onto the start value.
  Call(SE(), "_n_play", {IntValue(handle)});
  ASSERT_TRUE(Synth().IsOpen());
  // After the reopening the play position is 0, so the delay is itself the ring index. The value
  // is the ring's start value 128 plus (138 − 128) × 128.
  EXPECT_EQ(Synth().Ring()[Synth().OneShotDelay()], 128 + 1280);
}

TEST_F(SoundEffectNativesTest, AFreedSoundStopsAtOnceAndNeverPlaysAgain) {
  // At 30000 samples the sound is certain to be unfinished when it is freed, which is what makes
  // the cleared slot meaningful.
  PutFile("long.wav", MakeWav(44100, 1, 8, std::vector<uint8_t>(30000, 200)));
  const int32_t handle = Load("long.wav");
  StartQuietDevice();
  Call(SE(), "_n_play", {IntValue(handle)});
  ASSERT_GT(Synth().OneShotSlot(1).remaining, 0);
  Call(SE(), "_n_freeSE", {IntValue(handle)});
  EXPECT_EQ(Synth().OneShotSlot(1).remaining, 0);
  Call(SE(), "_n_play", {IntValue(handle)});
  EXPECT_FALSE(Synth().IsOpen());
  // Rendering on after a restart reads nothing of the freed sound (the part
  // of the ring that the first bursts after an open skip holds its start
  // value).
  size_t from = Played().size();
  Call(MP(), "_n_start");
  // 70000 samples run past the end of the 44100-sample ring, so the slots skipped after the open
  // are rendered and played again within the checked range.
  PlayUntil(70000);
  for (size_t i = from + 25000; i < Played().size(); ++i) ASSERT_EQ(Played()[i], 0) << i;
}

TEST_F(SoundEffectNativesTest, NothingPlaysWhileSoundIsSwitchedOff) {
  PutFile("beep.wav", Beep());
  const int32_t handle = Load("beep.wav");
  SetSoundEnabled(false);
  Call(SE(), "_n_play", {IntValue(handle)});
  EXPECT_FALSE(Synth().IsOpen());
  SetSoundEnabled(true);
  // The handle loaded before the switch remains valid; sound off refuses the play but does not
  // unload the sound.
  Call(SE(), "_n_play", {IntValue(handle)});
  EXPECT_TRUE(Synth().IsOpen());
}

class BgmNativesTest : public SoundNativesTest {
 protected:
  // Without a loop value the native gets one argument only, which is a different call from passing
  // 0.
  void Play(const std::string& file, std::optional<bool> loop = std::nullopt) {
    TText name(file);
    if (loop) {
      Call(Bgm(), "_n_play", {name, IntValue(*loop ? 1 : 0)});
    } else {
      Call(Bgm(), "_n_play", {name});
    }
  }

  // Plays a second of music from its start; answers how many samples of it
  // (the first one, which still carries the voice's earlier state, left out)
  // are the song's square wave.
  int SquareSamples(size_t openAt) {
    // This must be the first tick after the play call: WriteStart() then tells where the music
    // begins, whereas after a later burst it would lie further on. openAt must be the size of
    // Played() from before the device opened.
    Rig().Sequencer().Tick();
    int64_t first = Synth().WriteStart();
    PlayUntil(first + 44100);
    int square = 0;
    // Silence is 0 and matches neither level, so Song() yields exactly its 22050 sounding samples
    // out of the 44099 looked at.
    for (int64_t i = first + 1; i < first + 44100; ++i) {
      int16_t v = Played()[openAt + static_cast<size_t>(i)];
      square += v == -352 || v == 351;
    }
    return square;
  }
};

TEST_F(BgmNativesTest, AVnlFilePlaysOnTheSequencerWhateverTheCaseOfItsExtension) {
  for (const char* name : {"song.vnl", "SONG.VNL", "Song.Vnl"}) {
    PutFile("song.vnl", Song());
    ResetSoundManager();
    // Closes the device left open by the previous pass, so that Play opens it again at position 0
    // and the openAt taken next fits the positions SquareSamples uses.
    Call(MP(), "_n_setEnable", {IntValue(0)});
    size_t openAt = Played().size();
    Play(name);
    EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kSequencer) << name;
    ASSERT_TRUE(Synth().IsOpen()) << name;
    EXPECT_EQ(SquareSamples(openAt), 22050) << name;
  }
}

TEST_F(BgmNativesTest, StopSilencesTheMusicAfterWhatIsAlreadyRendered) {
  PutFile("song.vnl", Song());
  size_t openAt = Played().size();
  Play("song.vnl");
  Rig().Sequencer().Tick();
  PlayUntil(4410);
  // What lies before WriteEnd() is already in the ring and still plays after the stop. With the
  // default write-ahead of 20000 this is 4410 + 20000 = 24410, while the note that began near
  // 20000 would sound until about 42000, so the silence checked below comes from the stop.
  int64_t rendered = Synth().WriteEnd();
  Call(MP(), "_n_stop");
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone);
  PlayUntil(rendered + 30000);
  int after = 0;
  for (int64_t i = rendered + 10; i < rendered + 30000; ++i) {
    after += Played()[openAt + static_cast<size_t>(i)] != 0;
  }
  EXPECT_EQ(after, 0);
  // Without a current player stop changes nothing.
  Call(MP(), "_n_stop");
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone);
}

TEST_F(BgmNativesTest, FilesThatDoNotPlayLeaveEverythingAsItWas) {
  // The contents are a valid song in both files, so it is the name alone that keeps them from
  // playing. The entry below makes "dir.vnl" a folder, which has the right extension but is no
  // file.
  PutFile("song.txt", Song());
  PutFile("song", Song());
  PutFile("dir.vnl/x", "");
  for (const char* name : {"missing.vnl", "song.txt", "song", "dir.vnl", ""}) {
    Play(name, true);
    EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone) << name;
    EXPECT_FALSE(Synth().IsOpen()) << name;
  }
  // The loop flag is taken even so.
  EXPECT_TRUE(MusicLoop());
  // A call without arguments and one whose name is not text are ignored too.
  Call(Bgm(), "_n_play");
  Call(Bgm(), "_n_play", {IntValue(3)});
  EXPECT_FALSE(Synth().IsOpen());
}

TEST_F(BgmNativesTest, NothingStartsWhileSoundIsSwitchedOff) {
  PutFile("song.vnl", Song());
  SetSoundEnabled(false);
  Play("song.vnl", true);
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone);
  EXPECT_FALSE(Synth().IsOpen());
  // Unlike a file that fails to play, a request made while sound is off leaves the loop flag
  // alone.
  EXPECT_FALSE(MusicLoop());
}

TEST_F(BgmNativesTest, SwitchingSoundOffStopsTheCurrentMusic) {
  PutFile("song.vnl", Song());
  Play("song.vnl");
  ASSERT_EQ(Synth().Voice(0).state, TVoiceState::kPlaying);
  SetSoundEnabled(false);
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone);
  // The switch clears the current player by itself; the voice is required to be stopped once a
  // tick has run.
  Rig().Sequencer().Tick();
  EXPECT_EQ(Synth().Voice(0).state, TVoiceState::kStopped);
}

TEST_F(BgmNativesTest, SoundOnAgainResumesTheMusicThePageWants) {
  PutFile("song.vnl", Song());
  PutFile("other.vnl", Song());
  // The music that sound off stopped plays again.
  Play("song.vnl");
  SetSoundEnabled(false);
  Rig().Sequencer().Tick();
  ASSERT_EQ(Synth().Voice(0).state, TVoiceState::kStopped);
  SetSoundEnabled(true);
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kSequencer);
  Rig().Sequencer().Tick();
  EXPECT_EQ(Synth().Voice(0).state, TVoiceState::kPlaying);
  // Music asked for while sound was off is the one that plays, with its loop.
  SetSoundEnabled(false);
  Play("other.vnl", true);
  // The request is remembered together with its loop wish, but the flag changes only when the
  // music really starts.
  EXPECT_FALSE(MusicLoop());
  SetSoundEnabled(true);
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kSequencer);
  // Both files hold the same notes, so the loop flag is what tells the later request from the
  // earlier one.
  EXPECT_TRUE(MusicLoop());
  Rig().Sequencer().Tick();
  EXPECT_EQ(Synth().Voice(0).state, TVoiceState::kPlaying);
  // A script's stop while sound is off leaves nothing to resume.
  SetSoundEnabled(false);
  // The music switched off just before would otherwise come back, as in the first part of this
  // test; the explicit stop makes the manager forget it.
  StopCurrentMusic();
  SetSoundEnabled(true);
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone);
}

TEST_F(BgmNativesTest, ABadSequenceFileRestartsTheMusicLoadedBefore) {
  PutFile("song.vnl", Song());
  // The header names 9 voices although ten voice blocks follow, and the only voice with data ends
  // at once. If this file were accepted, nothing would sound.
  PutFile("nine.vnl", MakeVnl({TStream().End()}, 1000, 9));
  Play("song.vnl");
  Call(MP(), "_n_stop");
  // Closing the device makes the next play start at position 0, as openAt needs. The sequence
  // loaded from song.vnl survives both the stop and the closing.
  Call(MP(), "_n_setEnable", {IntValue(0)});
  size_t openAt = Played().size();
  Play("nine.vnl");
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kSequencer);
  // 22050 square samples can only come from song.vnl, so the failed load left the earlier sequence
  // in place and play was started on it.
  EXPECT_EQ(SquareSamples(openAt), 22050);
}

class MediaPlayerNativesTest : public SoundNativesTest {};

TEST_F(MediaPlayerNativesTest, StartOpensTheDeviceAndEnableSwitchesIt) {
  Call(MP(), "_n_start");
  EXPECT_TRUE(Synth().IsOpen());
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kSequencer);
  Call(MP(), "_n_setEnable", {IntValue(0)});
  EXPECT_FALSE(Synth().IsOpen());
  Call(MP(), "_n_setEnable", {IntValue(1)});
  EXPECT_TRUE(Synth().IsOpen());
  // Armed while the device is open, the failure waits for the reopening two calls further on;
  // switching off in between does not use it up.
  Rig().Device().FailNextOpen({TAudioError::kAllocated, "busy"});
  Call(MP(), "_n_setEnable", {IntValue(0)});
  Call(MP(), "_n_setEnable", {IntValue(1)});
  EXPECT_EQ(Rig().Sequencer().Status(), kSoundDeviceFailed);
  // The natives go on answering normally.
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos"), 0);
  Call(MP(), "_n_start");
}

TEST_F(MediaPlayerNativesTest, PlayPositionsAddTheCalibrationOffset) {
  Call(MP(), "_n_start");
  // The device is still at position 0, so the answer is the offset alone.
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos"), 2000);
  Rig().Device().Advance(1000);
  Rig().Sequencer().Tick();
  // Mode 0 is the default mode: 1000 samples played plus the offset of 2000.
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos", {IntValue(0)}), 3000);
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos", {IntValue(1)}), Synth().WriteStart());
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos", {IntValue(2)}), Synth().WriteEnd());
  // Mode 3 is the distance from the start of the last burst to the corrected play position,
  // negative as long as rendering runs ahead. Modes outside 0 .. 3 answer 0.
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos", {IntValue(3)}), 3000 - Synth().WriteStart());
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos", {IntValue(4)}), 0);
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos", {IntValue(-1)}), 0);

  Call(MP(), "_n_calibration", {IntValue(700), IntValue(5000)});
  // The device has not moved since, so the new offset replaces the old one: 1000 + 5000.
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos"), 6000);
  // Level 0 ends the test signal and keeps the offset.
  Call(MP(), "_n_calibration", {IntValue(0), IntValue(1)});
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos"), 6000);
  // With one argument the call is ignored, so the offset is not reset either.
  Call(MP(), "_n_calibration", {IntValue(700)});
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos"), 6000);
}

TEST_F(MediaPlayerNativesTest, TheTestSignalPeaksAtTheOffset) {
  Call(MP(), "_n_start");
  Call(MP(), "_n_calibration", {IntValue(700), IntValue(3000)});
  Rig().Sequencer().Tick();
  const int16_t* ring = Synth().Ring();
  EXPECT_EQ(ring[3000], 20000);
  // The height falls in a straight line to 0 over 700 samples on either side of the offset: 49
  // samples away it is 20000 × 651 / 700 = 18600. Only the first 50 samples of each 100 sound,
  // hence the 0 at 3050.
  EXPECT_EQ(ring[3049], 20000 * (700 - 49) / 700);
  EXPECT_EQ(ring[3050], 0);
  // 700 samples before the peak the slope has just reached 0.
  EXPECT_EQ(ring[2300], 0);
  Call(MP(), "_n_calibration", {IntValue(0), IntValue(0)});
  Rig().Sequencer().Tick();
  EXPECT_EQ(Synth().PlayOffset(), 3000);
}

TEST_F(MediaPlayerNativesTest, VolumeWriteAheadAndEventsReachTheSynthesizer) {
  Call(MP(), "_n_setVolume", {IntValue(128)});
  EXPECT_EQ(Synth().MasterVolume(), 128);
  Call(MP(), "_n_setBSize", {IntValue(5000)});
  EXPECT_EQ(Synth().WriteAhead(), 5000);
  EXPECT_EQ(Rig().Sequencer().BufferSize(), 44100);  // the ring length is not touched

  // The voice counts as driven as soon as the event is queued, even though the device is closed
  // and nothing has been rendered.
  Call(MP(), "_n_sound", {IntValue(3), IntValue(2), IntValue(9), IntValue(100)});
  EXPECT_TRUE(Synth().Voice(3).driven);
  // Voices outside 0 .. 9 and calls with fewer than four arguments do nothing.
  Call(MP(), "_n_sound", {IntValue(10), IntValue(2), IntValue(9), IntValue(100)});
  Call(MP(), "_n_sound", {IntValue(-1), IntValue(2), IntValue(9), IntValue(100)});
  Call(MP(), "_n_sound", {IntValue(4), IntValue(2), IntValue(9)});
  EXPECT_FALSE(Synth().Voice(4).driven);
  Call(MP(), "_n_setVolume");
  Call(MP(), "_n_setBSize");
  Call(MP(), "_n_calibration", {IntValue(1)});
  Call(MP(), "_n_setEnable");
  EXPECT_EQ(Synth().MasterVolume(), 128);
  EXPECT_EQ(Synth().WriteAhead(), 5000);
  // None of the calls above opens the device, including _n_setEnable without its argument.
  EXPECT_FALSE(Synth().IsOpen());
}

TEST_F(MediaPlayerNativesTest, HalfVolumeHalvesTheMusic) {
  PutFile("song.vnl", Song());
  Call(MP(), "_n_setVolume", {IntValue(128)});
  size_t openAt = Played().size();
  TText name("song.vnl");
  Call(Bgm(), "_n_play", {name});
  Rig().Sequencer().Tick();
  int64_t first = Synth().WriteStart();
  PlayUntil(first + 1000);
  // The first sample of the music is still silent, so the note is read one later. It begins with
  // the low half of the square: -352 × 128 / 256 = -176.
  EXPECT_EQ(Played()[openAt + first + 1], -176);
}

TEST_F(MediaPlayerNativesTest, WithoutASequencerEveryNativeAnswersQuietly) {
  PutFile("beep.wav", Beep());
  PutFile("song.vnl", Song());
  // Both files exist and are valid, so the zero answers below are due to the missing sequencer
  // alone.
  SetKernelSequencer(nullptr);
  TText wav("beep.wav");
  TText vnl("song.vnl");
  EXPECT_EQ(IntCall(SE(), "_n_loadSE", {wav}), 0);
  Call(SE(), "_n_play", {IntValue(1)});
  Call(SE(), "_n_freeSE", {IntValue(1)});
  Call(Bgm(), "_n_play", {vnl});
  for (const char* name : {"_n_start", "_n_stop", "_n_getPlayPos"}) Call(MP(), name);
  Call(MP(), "_n_setEnable", {IntValue(1)});
  Call(MP(), "_n_setVolume", {IntValue(1)});
  Call(MP(), "_n_calibration", {IntValue(1), IntValue(1)});
  Call(MP(), "_n_setBSize", {IntValue(1)});
  Call(MP(), "_n_sound", {IntValue(1), IntValue(1), IntValue(1), IntValue(1)});
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos"), 0);
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone);
  // The fixture's own sequencer is still there to be asked; its closed device shows that no native
  // reached it.
  EXPECT_FALSE(Synth().IsOpen());
}

TEST_F(MediaPlayerNativesTest, RegistrationNeedsAllThreeClasses) {
  // The pointer must be kept before the alias is deleted, as it is needed to put the class back.
  TRTTI* bgm = AliasGet("BGM");
  ASSERT_NE(bgm, nullptr);
  AliasDelete(bgm);
  try {
    BindSoundNatives();
    // Records the failure without leaving the test, so that the alias is still restored below. A
    // fatal assertion here would skip that.
    ADD_FAILURE() << "no exception";
  } catch (const ERuntimeError& e) {
    EXPECT_EQ(e.Message(), "?");
  }
  AliasAdd("BGM", bgm);
  EXPECT_NO_THROW(BindSoundNatives());
}

TEST_F(MediaPlayerNativesTest, TheCalibrationWindowMovesThePlayOffset) {
  TSoundCalibration window;
  EXPECT_FALSE(window.Visible());
  window.IdleStep();  // hidden: no tick
  EXPECT_FALSE(Synth().IsOpen());
  window.Show();
  ASSERT_TRUE(Synth().IsOpen());
  EXPECT_TRUE(window.Visible());
  // The window starts from the offset in force, which is 2000 before any calibration.
  EXPECT_EQ(window.Position(), 2000);
  window.SetPosition(3500);
  EXPECT_EQ(Synth().PlayOffset(), 3500);
  window.IdleStep();  // the buzz: its loudest sample lies at the offset
  EXPECT_EQ(Synth().Ring()[3500], 20000);
  window.SetPosition(20000);
  // Positions are held within 0 .. 10000, so 20000 becomes 10000 and -5 becomes 0.
  EXPECT_EQ(window.Position(), 10000);
  window.SetPosition(-5);
  EXPECT_EQ(window.Position(), 0);
  window.SetPosition(4200);
  window.Confirm();
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(Synth().PlayOffset(), 4200);
  // The device has not advanced yet, so the play position is just the confirmed offset.
  EXPECT_EQ(IntCall(MP(), "_n_getPlayPos"), 4200);
  // Hidden again, the window ticks nothing.
  Rig().Device().Advance(2205);
  window.IdleStep();
  // Writing the buzz did not move WriteEnd() from 0. An ordinary tick does, as the next check
  // shows, so the 0 here proves that the hidden window did not tick.
  EXPECT_EQ(Synth().WriteEnd(), 0);
  Rig().Sequencer().Tick();
  EXPECT_NE(Synth().WriteEnd(), 0);
}

// The kernel library's classes, as a game uses them.
TEST_F(SoundNativesTest, TheLibraryClassesWrapTheNatives) {
  PutFile("beep.wav", Beep());
  PutFile("song.vnl", Song());
  ASSERT_EQ(RunScript("SoundUser", R"(extends classes.lang.Object;
se = new SoundEffect("beep.wav");
missing = new SoundEffect("nothing.wav");
print(se.isLoaded());
print(missing.isLoaded());
missing.play();
mp = new MediaPlayer();
mp.start();
print(mp.getPlayPos());
se.play(64);
bgm = new BGM();
bgm.play("song.vnl", 1);
bgm.stop();
mp.setVolume(200);
se.free();
print(se.handle());
)"),
            0);
  // In order: the loaded effect, the missing one, the play position at device position 0 (the
  // offset of 2000), and the handle, which free() has set back to 0.
  EXPECT_EQ(Printed(), (std::vector<std::string>{"1", "0", "2000", "0"}));
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone);
  // Stopping the music does not clear the loop flag set by play.
  EXPECT_TRUE(MusicLoop());
  // Freeing the effect closed the device that mp.start() had opened; the master volume set before
  // it is kept.
  EXPECT_FALSE(Synth().IsOpen());
  EXPECT_EQ(Synth().MasterVolume(), 200);
  EXPECT_EQ(Synth().OneShotSlot(1).remaining, 0);
}

}  // namespace
}  // namespace lumov::testing
