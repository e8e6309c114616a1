/*
 * Keeps one MIDI player in a shared state object and passes play, stop and status calls on to it.
 * PlayMidiFile makes the player when there is none and hands it the file's bytes only after
 * CheckMidiFile accepts them. Offline samples are pulled in two ways, by AdvanceMidi into the sink
 * or by the mix source into a caller's buffer; both move the same player on, so using both for one
 * stretch of time advances the music twice.
 */
#include "sound/midi_music.h"

#include "platform/fs/host_fs.h"
#include "resources/files/game_media_file.h"
#include "sound/midi_file.h"
#include "sound/sound_files.h"

namespace lumov {
namespace {

std::unique_ptr<TMidiPlayer> MakeDefaultPlayer(bool onDevice) {
  TMidiPlayerOptions options;
  options.useDevice = onDevice;
  // The program's own set goes in ahead of the system's, so the order of the list carries the
  // preference.
  if (!SoundProgramDir().empty()) {
    options.soundFonts.push_back(SoundProgramDir() + "/Kernel/midi.sf2");
  }
  for (std::string& path : SystemSoundFontPaths()) options.soundFonts.push_back(std::move(path));
  return CreateMidiPlayer(options);
}

struct TMidiState {
  bool onDevice = false;
  TMidiPlayerFactory factory = MakeDefaultPlayer;
  std::unique_ptr<TMidiPlayer> player;
  TSampleSink* sink = nullptr;
};

TMidiState& State() {
  static TMidiState state;
  return state;
}

class TMidiMixSource final : public TSampleSource {
 public:
  void MixInto(int16_t* samples, int64_t count) override {
    TMidiPlayer* player = State().player.get();
    if (!player || count <= 0 || player->Status() == TMidiStatus::kIdle) return;
    TMixingSink mixer(samples);
    player->Render(count, &mixer);
  }
};

}  // namespace

void SetMidiOnDevice(bool onDevice) {
  State().onDevice = onDevice;
}

void SetMidiPlayerFactory(TMidiPlayerFactory factory) {
  State().factory = factory != nullptr ? factory : MakeDefaultPlayer;
}

bool PlayMidiFile(const std::string& kernelPath, bool loop) {
  TMidiState& state = State();
  // An existing player is kept, so a changed device setting or factory takes effect only after
  // ExitMidi has dropped it.
  if (!state.player) state.player = state.factory(state.onDevice);
  if (!state.player) return false;
  std::optional<std::string> bytes = ReadGameMediaOrWarn(kernelPath);
  if (!bytes || !CheckMidiFile(*bytes)) {
    // Music from an earlier call would otherwise play on after a failed one.
    state.player->Stop();
    return false;
  }
  return state.player->Play(*bytes, loop);
}

void StopMidi() {
  if (State().player) State().player->Stop();
}

void ExitMidi() {
  State().player.reset();
}

void AdvanceMidi(int64_t count) {
  TMidiState& state = State();
  if (state.player && count > 0) state.player->Render(count, state.sink);
}

void SetMidiSink(TSampleSink* sink) {
  State().sink = sink;
}

TSampleSource& MidiMixSource() {
  static TMidiMixSource source;
  return source;
}

TMidiStatus MidiStatus() {
  return State().player ? State().player->Status() : TMidiStatus::kIdle;
}

TMidiPlayer* KernelMidiPlayer() {
  return State().player.get();
}

}  // namespace lumov
