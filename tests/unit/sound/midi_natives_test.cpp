// MIDI background music: the file check, the kernel's MIDI player rendered
// offline (no audio device), and BGM / MediaPlayer acting on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/midi_file.h"
#include "unit/sound/sound_natives_fixture.h"

namespace lumov::testing {
namespace {

// Standard MIDI file pieces.
std::string U32(uint32_t v) {
  // MIDI files store numbers with the most significant byte first, so U32(6) is 00 00 00 06
  // whatever the host's byte order.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string U16(uint32_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
// Taking ints lets callers list bytes above 0x7F without a cast on each one.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}
// The length 6 covers the three 16-bit fields that follow. The default division of 96 is the
// number of ticks in a quarter note.
std::string Header(int format, int tracks, int division = 96) {
  return "MThd" + U32(6) + U16(format) + U16(tracks) + U16(division);
}
// The length is taken from the body, so a damaged body still sits in a chunk whose length is
// right. Cases that need a wrong length write the chunk by hand.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + U32(static_cast<uint32_t>(body.size())) + body;
}
// Delta time 0, then the end-of-track meta event with no data.
const std::string kEnd = Bytes({0x00, 0xFF, 0x2F, 0x00});

// Half a second of middle C on the piano, at 120 beats per minute.
std::string HalfSecondNote() {
  // The tempo bytes 07 A1 20 are 500000 microseconds per quarter note. The note-off comes 0x60 =
  // 96 ticks after the note-on, one quarter at this division, hence half a second.
  return Header(0, 1) + Chunk("MTrk", Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
                                             0x00, 0xC0, 0x00,                          // piano
                                             0x00, 0x90, 0x3C, 0x64,                    // on
                                             0x60, 0x80, 0x3C, 0x40}) +                 // off
                                          kEnd);
}

TEST(MidiFileCheck, AcceptsWellFormedFiles) {
  auto one = CheckMidiFile(HalfSecondNote());
  ASSERT_TRUE(one);
  EXPECT_EQ(one->format, 0);
  EXPECT_EQ(one->tracks, 1);
  EXPECT_EQ(one->division, 96);
  // Tempo, program change, note on, note off and the end event: meta events count too.
  EXPECT_EQ(one->events, 5);
  EXPECT_EQ(one->lengthTicks, 96);

  // Format 1, running status, a system-exclusive event, a longer header, an
  // unknown chunk between the tracks and bytes after the end event.
  std::string file =
      "MThd" + U32(8) + U16(1) + U16(2) + U16(480) + U16(0) +
      Chunk("MTrk", Bytes({0x00, 0xF0, 0x02, 0x7E, 0xF7}) + kEnd) + Chunk("XFIH", "anything") +
      Chunk("MTrk", Bytes({0x00, 0x90, 0x40, 0x50, 0x81, 0x70, 0x40, 0x00}) + kEnd + "pad");
  auto two = CheckMidiFile(file);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->tracks, 2);
  // Two events in the first track and three in the second, where 40 00 reuses the status 0x90 and
  // counts as an event of its own. The bytes after the end event add none.
  EXPECT_EQ(two->events, 5);
  // The delta time 81 70 carries seven bits per byte: 1 * 128 + 112 = 240. The first track adds no
  // time.
  EXPECT_EQ(two->lengthTicks, 240);
}

TEST(MidiFileCheck, RefusesMalformedFiles) {
  // A valid note-on with no end event after it, so cases that use it alone fail for the missing
  // end.
  const std::string note = Bytes({0x00, 0x90, 0x3C, 0x64});
  struct Case {
    const char* what;
    std::string file;
  };
  // The cases go from the header through the chunks to single events. In the SMPTE case the top
  // bit of 0xE728 marks a division in frames instead of ticks per quarter note.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"a WAVE file", MakeWav(44100, 1, 8, {1, 2, 3})},
      {"a header only", "MThd"},
      {"a short header", "MThd" + U32(5) + U16(0) + U16(1) + "x"},
      {"a header length past the end", "MThd" + U32(100) + U16(0) + U16(1) + U16(96)},
      {"format 3", Header(3, 1) + Chunk("MTrk", kEnd)},
      {"no tracks", Header(0, 0)},
      {"SMPTE time", Header(0, 1, 0xE728) + Chunk("MTrk", kEnd)},
      {"division 0", Header(0, 1, 0) + Chunk("MTrk", kEnd)},
      {"a track missing", Header(1, 2) + Chunk("MTrk", kEnd)},
      {"a track past the end", Header(0, 1) + "MTrk" + U32(1000) + kEnd},
      {"a track without its end", Header(0, 1) + Chunk("MTrk", note)},
      {"an empty track", Header(0, 1) + Chunk("MTrk", "")},
      {"a cut note", Header(0, 1) + Chunk("MTrk", Bytes({0x00, 0x90, 0x3C}))},
      {"a data byte first", Header(0, 1) + Chunk("MTrk", Bytes({0x00, 0x3C, 0x64}) + kEnd)},
      {"running status after a meta event",
       Header(0, 1) +
           Chunk("MTrk", note + Bytes({0x00, 0xFF, 0x01, 0x00, 0x00, 0x3C, 0x00}) + kEnd)},
      {"a status where data belongs",
       Header(0, 1) + Chunk("MTrk", Bytes({0x00, 0x90, 0x3C, 0x90}) + kEnd)},
      {"a meta event past its track",
       Header(0, 1) + Chunk("MTrk", Bytes({0x00, 0xFF, 0x01, 0x40, 0x41})) + kEnd},
      {"a system-exclusive event past its track",
       Header(0, 1) + Chunk("MTrk", Bytes({0x00, 0xF0, 0x7F, 0x00}))},
      {"a five-byte delta time",
       Header(0, 1) + Chunk("MTrk", Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00}))},
      {"a system message", Header(0, 1) + Chunk("MTrk", Bytes({0x00, 0xF2, 0x00, 0x00}) + kEnd)},
      {"a two-byte tempo",
       Header(0, 1) + Chunk("MTrk", Bytes({0x00, 0xFF, 0x51, 0x02, 1, 2}) + kEnd)},
      {"a chunk without a name",
       Header(0, 1) + Chunk(Bytes({0, 1, 2, 3}), "") + Chunk("MTrk", kEnd)},
      {"too large", HalfSecondNote() + std::string(kMaxMidiFileSize, '\0')},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(CheckMidiFile(c.file, &why)) << c.what;
    // A refusal must also give a reason; the text itself is left open.
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // Every cut of a good file is refused, and none reads past the cut.
  const std::string good = HalfSecondNote();
  // The loop stops one short of the full size, the only length at which the file is whole. The
  // empty string at n = 0 is included.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string cut = good.substr(0, n);
    EXPECT_FALSE(CheckMidiFile(cut)) << n;
  }
}

// The sum of squares of samples [from, to).
double Energy(const std::vector<int16_t>& s, size_t from, size_t to) {
  // Each product is made in double, so long runs of loud samples cannot overflow. A range that
  // reaches past the end is cut to the samples there are, and one that starts there gives 0.
  double e = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) e += static_cast<double>(s[i]) * s[i];
  return e;
}

// The player, its factory, the device setting and the sink outlive a single test, so they are
// reset both before and after each one. Rendered samples collect in heard_, which lets a test look
// at the sound without an audio device.
class MidiNativesTest : public SoundNativesTest {
 protected:
  void SetUp() override {
    SoundNativesTest::SetUp();
    ExitMidi();
    SetMidiOnDevice(false);
    SetMidiPlayerFactory(nullptr);
    SetMidiSink(&heard_);
    PutFile("note.mid", HalfSecondNote());
  }
  void TearDown() override {
    // The sink points at heard_, a member of this fixture, so it is detached before the fixture is
    // destroyed.
    SetMidiSink(nullptr);
    ExitMidi();
    SetMidiPlayerFactory(nullptr);
    SoundNativesTest::TearDown();
  }

  // Without a loop argument the native is called with the name alone, not with a default, so that
  // tests can see which setting it falls back on.
  void Play(const std::string& file, std::optional<bool> loop = std::nullopt) {
    TText name(file);
    if (loop) {
      Call(BgmNatives(), "_n_play", {name, IntValue(*loop ? 1 : 0)});
    } else {
      Call(BgmNatives(), "_n_play", {name});
    }
  }
  void Stop() { Call(MediaPlayerNatives(), "_n_stop"); }
  // MIDI time moves only by this call, at 44100 frames per second: 0.25 becomes 11025 frames. No
  // test waits in real time.
  static void Seconds(double s) { AdvanceMidi(static_cast<int64_t>(s * 44100)); }
  bool Audible() { return KernelMidiPlayer() != nullptr && KernelMidiPlayer()->HasSoundFont(); }

  TSampleBuffer heard_;
};

TEST_F(MidiNativesTest, AMidiFilePlaysToItsEnd) {
  for (const char* name : {"note.mid", "NOTE.MID", "note.midi"}) {
    // The file is made only when its turn comes. NOTE.MID has no file of its own and must find
    // note.mid, so letter case does not matter.
    if (std::string(name) == "note.midi") PutFile("note.midi", HalfSecondNote());
    Play(name);
    EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kMidi) << name;
    EXPECT_EQ(MidiStatus(), TMidiStatus::kPlaying) << name;
    // Halfway through the half-second note.
    Seconds(0.25);
    EXPECT_EQ(MidiStatus(), TMidiStatus::kPlaying) << name;
    // The player lets the last notes ring out (their release, then two
    // seconds) before it is done.
    Seconds(6);
    EXPECT_EQ(MidiStatus(), TMidiStatus::kDone) << name;
  }
  // MIDI never touches the sequencer's device.
  EXPECT_FALSE(Synth().IsOpen());
}

TEST_F(MidiNativesTest, TheNoteSoundsWhileItPlaysAndStopEndsIt) {
  // Looping keeps the file from ending by itself, so the idle state further down can only come
  // from Stop.
  Play("note.mid", true);
  Seconds(0.4);
  // Without instruments the rendered samples are silent, and the energy checks below would have
  // nothing to measure.
  if (!Audible()) GTEST_SKIP() << "no General MIDI instrument set installed";
  double playing = Energy(heard_.samples, 0, heard_.samples.size());
  EXPECT_GT(playing, 0);
  Stop();
  EXPECT_EQ(MidiStatus(), TMidiStatus::kIdle);
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kNone);
  size_t stoppedAt = heard_.samples.size();
  Seconds(2);
  // Only the reverberation's tail remains, and it dies away.
  EXPECT_LT(Energy(heard_.samples, stoppedAt + 44100, heard_.samples.size()), playing / 1000);
}

TEST_F(MidiNativesTest, TheLoopFlagIsKeptBetweenCalls) {
  Play("note.mid", true);
  // Ten times the length of the file, so a player that did not loop would be done by now.
  Seconds(5);
  EXPECT_EQ(MidiStatus(), TMidiStatus::kPlaying);
  // No loop argument: the last setting holds.
  Play("note.mid");
  EXPECT_TRUE(MusicLoop());
  Seconds(5);
  EXPECT_EQ(MidiStatus(), TMidiStatus::kPlaying);
  Play("note.mid", false);
  Seconds(6);
  EXPECT_EQ(MidiStatus(), TMidiStatus::kDone);
}

// A file that exists but is malformed still replaces the music: the status turns idle and MIDI
// remains the current player. A looping note is started before each one, so the idle status shows
// that the old music was cut off.
TEST_F(MidiNativesTest, BadMidiFilesPlayNothingAndCutOffTheLastOne) {
  PutFile("text.mid", "MThd, or so it says");
  // The whole file has 44 bytes. This cut keeps the header and 8 of the 22 bytes its track chunk
  // announces, ending just after the tempo event.
  PutFile("cut.mid", HalfSecondNote().substr(0, 30));
  PutFile("wave.mid", MakeWav(44100, 1, 8, {1, 2, 3}));
  PutFile("empty.mid", "");
  for (const char* name : {"text.mid", "cut.mid", "wave.mid", "empty.mid"}) {
    Play("note.mid", true);
    ASSERT_EQ(MidiStatus(), TMidiStatus::kPlaying);
    Play(name);
    EXPECT_EQ(MidiStatus(), TMidiStatus::kIdle) << name;
    EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kMidi) << name;
    // Time must also be able to advance while nothing is loaded.
    Seconds(0.1);
  }
  // A missing file does nothing at all: the music goes on.
  Play("note.mid", true);
  Play("missing.mid");
  EXPECT_EQ(MidiStatus(), TMidiStatus::kPlaying);
}

// Both players can sound at once, and the current one is the one started last. Stop reaches only
// that one, which is tried in both orders.
TEST_F(MidiNativesTest, StopActsOnTheCurrentPlayerOnly) {
  PutFile("song.vnl", MakeVnl({TStream().Loud().Note(45, 11025).End()}));
  Play("song.vnl");
  Play("note.mid", true);
  // Starting MIDI leaves the sequence playing.
  EXPECT_EQ(Synth().Voice(0).state, TVoiceState::kPlaying);
  EXPECT_EQ(CurrentMusicPlayer(), TMusicPlayer::kMidi);
  Stop();
  EXPECT_EQ(MidiStatus(), TMidiStatus::kIdle);
  EXPECT_EQ(Synth().Voice(0).state, TVoiceState::kPlaying);
  // And the other way round.
  Play("note.mid", true);
  Play("song.vnl");
  Stop();
  // The sequencer gets one tick before its voice is checked, whereas the MIDI status above is idle
  // as soon as Stop returns.
  Rig().Sequencer().Tick();
  EXPECT_EQ(Synth().Voice(0).state, TVoiceState::kStopped);
  EXPECT_EQ(MidiStatus(), TMidiStatus::kPlaying);
}

TEST_F(MidiNativesTest, SwitchingSoundOffStopsMidi) {
  Play("note.mid", true);
  SetSoundEnabled(false);
  EXPECT_EQ(MidiStatus(), TMidiStatus::kIdle);
  // With sound off, a new Play must not start the music either.
  Play("note.mid", true);
  EXPECT_EQ(MidiStatus(), TMidiStatus::kIdle);
}

// Players the tests make: they record how they were asked for.
std::vector<bool>& Requests() {
  // The factory receives only the device flag, so its record is kept in a static that the test can
  // reach as well. It lasts for the whole run, and the test clears it before use.
  static std::vector<bool> r;
  return r;
}
std::unique_ptr<TMidiPlayer> RecordingFactory(bool onDevice) {
  Requests().push_back(onDevice);
  return CreateMidiPlayer({});  // offline whatever was asked, no instruments
}

TEST_F(MidiNativesTest, ThePlayerIsMadeOnTheFirstPlayOfflineUnlessTheHostSaysOtherwise) {
  Requests().clear();
  SetMidiPlayerFactory(RecordingFactory);
  // A missing file must not cause a player to be made.
  Play("missing.mid");
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(KernelMidiPlayer(), nullptr);
  Play("note.mid");
  Play("note.mid");
  // Two plays but one request: the first player is kept and used again, and it was asked for
  // offline.
  EXPECT_EQ(Requests(), std::vector<bool>{false});
  EXPECT_FALSE(KernelMidiPlayer()->HasSoundFont());
  // A player without instruments still keeps time.
  Seconds(3);
  // Three seconds cover the half-second note and the two seconds of ringing out.
  EXPECT_EQ(MidiStatus(), TMidiStatus::kDone);

  ExitMidi();
  EXPECT_EQ(KernelMidiPlayer(), nullptr);
  EXPECT_EQ(MidiStatus(), TMidiStatus::kIdle);
  // The setting is read when a player is made, so ExitMidi has to drop the old one first. The
  // recording factory ignores the flag, so no device is opened here.
  SetMidiOnDevice(true);
  Play("note.mid");
  SetMidiOnDevice(false);
  // The list was not cleared in between: false is from the first player and true from the one made
  // after ExitMidi.
  EXPECT_EQ(Requests(), (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace lumov::testing
