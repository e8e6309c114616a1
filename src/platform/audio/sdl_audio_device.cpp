// The SDL2 audio backend. The callback runs on SDL's audio thread: it copies
// the next samples from the ring and adds them to the play position. The ring
// is written by the main thread ahead of that position, without locking, as
// the sound layer's render window guarantees.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/audio/audio_device.h"
#include "platform/audio/ring_playback.h"
#include "platform/sdl/sdl_library.h"

namespace lumov {
namespace {

// SDL reports failures as texts; the ones we recognise become our error kinds.
TAudioResult FailureFromSdl(const TSdlLibrary& sdl, TAudioError fallback) {
  std::string text = sdl.getError();
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
  TAudioError error = fallback;
  if (has("out of memory")) {
    error = TAudioError::kNoMemory;
  } else if (has("busy") || has("in use") || has("already")) {
    error = TAudioError::kAllocated;
  } else if (has("format") && (has("unsupported") || has("not supported"))) {
    error = TAudioError::kBadFormat;
  } else if (has("not supported") || has("unsupported")) {
    error = TAudioError::kNotSupported;
  } else if (has("no such") || has("invalid") || has("not found") || has("no available")) {
    error = TAudioError::kBadDevice;
  }
  if (text.empty()) text = "SDL audio error";
  return {error, text};
}

// The audio library of the system reports a missing sound card on standard
// error by itself, a dozen lines each time a device is opened; the player
// says it once in its own words. Standard error is closed for the call.
template <typename TCall>
auto WithoutLibraryNoise(TCall call) {
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  auto result = call();
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return result;
}

class TSdlAudioDevice final : public TAudioDevice {
 public:
  ~TSdlAudioDevice() override {
    Close();
    if (subsystemUp_) sdl_->quitSubSystem(SDL_INIT_AUDIO);
  }

  TAudioResult Open(const int16_t* ring, int32_t ringLength, uint32_t loopCount) override {
    Close();
    if (ring == nullptr || ringLength <= 0) return {TAudioError::kBadFormat, "empty ring"};
    sdl_ = SdlLibrary();
    if (sdl_ == nullptr) return {TAudioError::kNoDriver, "the SDL2 library cannot be loaded"};
    const TSdlLibrary& sdl = *sdl_;
    // The audio subsystem stays up from the first open to the end: taking it
    // down waits for SDL's device-watching thread, up to a tenth of a second
    // at every close (the start-up opens and closes the device once).
    if (!subsystemUp_) {
      if (WithoutLibraryNoise([&] { return sdl.initSubSystem(SDL_INIT_AUDIO); }) != 0) {
        return FailureFromSdl(sdl, TAudioError::kNoDriver);
      }
      subsystemUp_ = true;
    }
    ring_ = ring;
    ringLength_ = ringLength;
    loopCount_ = loopCount;
    position_.store(0, std::memory_order_relaxed);

    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &TSdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = WithoutLibraryNoise([&] { return sdl.openAudioDevice(nullptr, 0, &want, &have, 0); });
    if (device_ == 0) {
      TAudioResult failure = FailureFromSdl(sdl, TAudioError::kOther);
      ring_ = nullptr;
      return failure;
    }
    sdl.pauseAudioDevice(device_, 0);
    return {};
  }

  void Close() override {
    if (device_ == 0) return;
    sdl_->closeAudioDevice(device_);  // waits for a running callback to end
    device_ = 0;
    ring_ = nullptr;
    position_.store(0, std::memory_order_relaxed);
  }

  bool IsOpen() const override { return device_ != 0; }
  int64_t Position() const override {
    return device_ != 0 ? position_.load(std::memory_order_acquire) : 0;
  }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<TSdlAudioDevice*>(userdata);
    int64_t count = length / static_cast<int>(sizeof(int16_t));
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int64_t position = self->position_.load(std::memory_order_relaxed);
    int64_t played =
        PlayRingSamples(self->ring_, self->ringLength_, self->loopCount_, position, out, count);
    self->position_.store(position + played, std::memory_order_release);
  }

  const TSdlLibrary* sdl_ = nullptr;  // set by the first Open
  bool subsystemUp_ = false;
  SDL_AudioDeviceID device_ = 0;
  const int16_t* ring_ = nullptr;
  int32_t ringLength_ = 0;
  uint32_t loopCount_ = 0;
  std::atomic<int64_t> position_{0};
};

}  // namespace

std::unique_ptr<TAudioDevice> CreateSdlAudioDevice() {
  return std::make_unique<TSdlAudioDevice>();
}

}  // namespace lumov
