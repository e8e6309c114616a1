// Fuzzes the ".vnl" loader and the sequence player: any bytes are loaded as a
// sequence file, played and rendered for a while. Sampled-tone commands read
// a small fixed WAVE file whatever name they give.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/virtual_audio_device.h"
#include "sound/sound_files.h"
#include "sound/varonel.h"

namespace {

std::optional<std::string> FixedWave(const std::string& name) {
  if (name.empty() || name[0] == '!') return std::nullopt;
  static const std::string wave = [] {
    std::string w(
        "RIFF"
        "\x2c\x00\x00\x00"
        "WAVEfmt "
        "\x10\x00\x00\x00"
        "\x01\x00\x01\x00"
        "\x44\xac\x00\x00"
        "\x44\xac\x00\x00"
        "\x01\x00\x08\x00"
        "data"
        "\x08\x00\x00\x00",
        44);
    w += "\x10\x40\x80\xc0\xff\xc0\x80\x40";
    return w;
  }();
  return wave;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumov;
  SetSoundFileReader(FixedWave);
  auto owned = std::make_unique<TVirtualAudioDevice>();
  TVirtualAudioDevice& device = *owned;
  TVaronel mz(std::move(owned));
  mz.SetBufferSize(4096);
  mz.SetWriteAhead(1500);
  mz.LoadSequenceBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  mz.Play();
  for (int tick = 0; tick < 40; ++tick) {
    device.Advance(441);
    mz.Tick();
    if (tick == 20) {
      // A reload while playing frees the streams under the voices.
      mz.LoadSequenceBytes(std::string_view(reinterpret_cast<const char*>(data), size));
      mz.Play();
    }
  }
  return 0;
}
