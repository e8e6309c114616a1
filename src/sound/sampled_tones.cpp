// Sampled tones: WAVE files played by a voice in place of a waveform, loaded
// by the sequence command 'u' into the slots of tones 96..111.
#include <bit>

#include "sound/enveloper.h"
#include "sound/sound_files.h"
#include "sound/wav_loader.h"

namespace lumov {

void TEnveloper::ResetToneOfVoicesUsing(int t) {
  const std::vector<uint8_t>& bytes = sampledTones_[t - kFirstSampledTone].bytes;
  for (int v = 0; v < kVoiceCount; ++v) {
    const TVoice& voice = voices_[v];
    // A voice may still read the slot after moving to an empty slot's number
    // (that changes only its tone), so its table pointer counts too.
    bool readsSlot = !bytes.empty() && voice.waveform == bytes.data();
    if (voice.tone == t || readsSlot) SetTone(v, 0);
  }
}

bool TEnveloper::LoadSampledTone(const std::string& fileName, int t) {
  auto file = ReadSoundFile(fileName);
  if (!file && !SoundProgramDir().empty()) {
    file = ReadSoundFile(SoundProgramDir() + "/" + fileName);
  }
  if (!file) return false;
  if (t < kFirstSampledTone || t > kLastSampledTone) return false;
  ResetToneOfVoicesUsing(t);

  TWavLoader loader;
  if (!loader.LoadBytes(std::move(*file))) return false;
  std::span<const uint8_t> samples = loader.Samples();
  // The slot is a power of two long; the last sample and the padding are
  // silent, so a tone that has played out holds the zero line.
  const size_t size = std::bit_ceil(std::max<size_t>(samples.size(), 1));
  TSampledTone& slot = sampledTones_[t - kFirstSampledTone];
  slot.bytes.assign(size, 128);
  if (!samples.empty()) std::copy(samples.begin(), samples.end() - 1, slot.bytes.begin());
  slot.shift = std::countr_zero(size);
  return true;
}

}  // namespace lumov
