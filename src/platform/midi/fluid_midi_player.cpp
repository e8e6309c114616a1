// The MIDI player on FluidSynth (loaded when the first player is made, see
// fluid_library.h). The synthesizer's sequencer is timed by the
// samples it renders (never by a system timer), so the music advances exactly
// as fast as it is rendered: offline by Render, on the device by an SDL audio
// callback of its own. One mutex guards the synthesizer and the file player;
// the callback holds it while it renders, Play and Stop while they change the
// player.
#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/audio/audio_device.h"
#include "platform/midi/fluid_library.h"
#include "platform/midi/midi_player.h"
#include "platform/sdl/sdl_library.h"

namespace lumov {
namespace {

constexpr int kRenderBlock = 4096;  // frames per synthesizer call

void SilenceLibraryLog(const TFluidLibrary& fl) {
  static std::once_flag once;
  std::call_once(once, [&fl] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
      fl.setLogFunction(level, nullptr, nullptr);
    }
  });
}

class TFluidMidiPlayer final : public TMidiPlayer {
 public:
  explicit TFluidMidiPlayer(const TMidiPlayerOptions& options) : fl_(FluidLibrary()) {
    // Without the library the player exists but plays nothing.
    if (fl_ != nullptr) {
      SilenceLibraryLog(*fl_);
      settings_ = fl_->newSettings();
    }
    if (settings_ != nullptr) {
      fl_->settingsSetNum(settings_, "synth.sample-rate", kAudioSampleRate);
      // Instruments are read from the set when a program first asks for them.
      fl_->settingsSetInt(settings_, "synth.dynamic-sample-loading", 1);
      fl_->settingsSetStr(settings_, "player.timing-source", "sample");
      synth_ = fl_->newSynth(settings_);
    }
    if (synth_ != nullptr) {
      for (const std::string& path : options.soundFonts) {
        if (access(path.c_str(), R_OK) != 0) continue;
        if (fl_->synthSfLoad(synth_, path.c_str(), 1) != FLUID_FAILED) {
          hasSoundFont_ = true;
          break;
        }
      }
    }
    if (options.useDevice) OpenDevice();
  }

  ~TFluidMidiPlayer() override {
    if (device_ != 0) {
      sdl_->closeAudioDevice(device_);  // waits for a running callback
      sdl_->quitSubSystem(SDL_INIT_AUDIO);
    }
    StopLocked();
    if (synth_ != nullptr) fl_->deleteSynth(synth_);
    if (settings_ != nullptr) fl_->deleteSettings(settings_);
  }

  bool Play(std::string_view fileBytes, bool loop) override {
    std::lock_guard lock(mutex_);
    StopLocked();
    if (synth_ == nullptr || fileBytes.empty()) return false;
    player_ = fl_->newPlayer(synth_);
    if (player_ == nullptr) return false;
    fl_->playerSetLoop(player_, loop ? -1 : 1);
    if (fl_->playerAddMem(player_, fileBytes.data(), fileBytes.size()) != FLUID_OK ||
        fl_->playerPlay(player_) != FLUID_OK) {
      StopLocked();
      return false;
    }
    return true;
  }

  void Stop() override {
    std::lock_guard lock(mutex_);
    StopLocked();
  }

  TMidiStatus Status() const override {
    std::lock_guard lock(mutex_);
    if (player_ == nullptr) return TMidiStatus::kIdle;
    return fl_->playerGetStatus(player_) == FLUID_PLAYER_DONE ? TMidiStatus::kDone
                                                              : TMidiStatus::kPlaying;
  }

  void Render(int64_t count, TSampleSink* sink) override {
    if (device_ != 0 || synth_ == nullptr) return;
    std::lock_guard lock(mutex_);
    stereo_.resize(2 * kRenderBlock);
    mono_.resize(kRenderBlock);
    while (count > 0) {
      int frames = static_cast<int>(std::min<int64_t>(count, kRenderBlock));
      fl_->synthWriteS16(synth_, frames, stereo_.data(), 0, 2, stereo_.data(), 1, 2);
      if (sink != nullptr) {
        for (int i = 0; i < frames; ++i) {
          mono_[i] = static_cast<int16_t>((stereo_[2 * i] + stereo_[2 * i + 1]) / 2);
        }
        sink->WriteSamples(mono_.data(), frames);
      }
      count -= frames;
    }
  }

  bool HasSoundFont() const override { return hasSoundFont_; }
  bool DeviceFailed() const override { return deviceFailed_; }

 private:
  void OpenDevice() {
    deviceFailed_ = true;
    if (synth_ == nullptr) return;
    sdl_ = SdlLibrary();
    if (sdl_ == nullptr || sdl_->initSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &TFluidMidiPlayer::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    device_ = sdl_->openAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      sdl_->quitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    deviceFailed_ = false;
    sdl_->pauseAudioDevice(device_, 0);
  }

  static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<TFluidMidiPlayer*>(userdata);
    auto* out = reinterpret_cast<int16_t*>(stream);
    int frames = length / static_cast<int>(2 * sizeof(int16_t));
    std::lock_guard lock(self->mutex_);
    self->fl_->synthWriteS16(self->synth_, frames, out, 0, 2, out, 1, 2);
  }

  // The caller holds the mutex (or no other thread can render).
  void StopLocked() {
    if (player_ == nullptr) return;
    fl_->playerStop(player_);
    fl_->deletePlayer(player_);
    player_ = nullptr;
    if (synth_ != nullptr) fl_->synthAllSoundsOff(synth_, -1);
  }

  const TFluidLibrary* fl_;
  mutable std::mutex mutex_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  const TSdlLibrary* sdl_ = nullptr;  // set when the device is opened
  SDL_AudioDeviceID device_ = 0;
  bool hasSoundFont_ = false;
  bool deviceFailed_ = false;
  std::vector<int16_t> stereo_;
  std::vector<int16_t> mono_;
};

}  // namespace

std::unique_ptr<TMidiPlayer> CreateMidiPlayer(const TMidiPlayerOptions& options) {
  return std::make_unique<TFluidMidiPlayer>(options);
}

std::vector<std::string> SystemSoundFontPaths() {
  return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/soundfonts/default.sf2"};
}

}  // namespace lumov
