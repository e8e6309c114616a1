// Fuzzes the WAVE loader: any bytes are converted, then played both as a
// one-shot sound effect and as a sampled tone.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/virtual_audio_device.h"
#include "sound/sound_files.h"
#include "sound/varonel.h"
#include "sound/wav_loader.h"

namespace {

std::string input;

std::optional<std::string> Input(const std::string& name) {
  if (name == "tones.wdt") return std::nullopt;
  return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumov;
  input.assign(reinterpret_cast<const char*>(data), size);
  SetSoundFileReader(Input);

  TWavLoader loader;
  bool loaded = loader.LoadBytes(input);
  if (loaded != loader.Loaded() || loader.Samples().size() != static_cast<size_t>(loader.length)) {
    __builtin_trap();
  }

  auto owned = std::make_unique<TVirtualAudioDevice>();
  TVirtualAudioDevice& device = *owned;
  TVaronel mz(std::move(owned));
  mz.SetBufferSize(4096);
  mz.SetWriteAhead(1500);
  // Voice 0 loads the input as sampled tone 100 and plays it at two pitches.
  const std::string vnl(
      "\xe8\x03\x00\x00\x0a"
      "\x14\x00\x00\x00"
      "u"
      "in.wav\x00"
      "\x64"
      "f\x64"
      "d\x0f"
      "\x24\x00\x02"
      "\x30\x00\x02"
      "\xff",
      5 + 4 + 20);
  std::string file = vnl + std::string(36, '\0');
  mz.LoadSequenceBytes(file);
  mz.Play();
  int32_t effect = mz.LoadSoundEffect("in.wav");
  for (int tick = 0; tick < 20; ++tick) {
    if (tick == 2) mz.PlaySoundEffect(effect, 100);
    if (tick == 10) mz.FreeSoundEffect(effect);
    device.Advance(441);
    mz.Tick();
  }
  return 0;
}
