/*
 * Runs music and effects on top of one synthesizer: a sequence file is split into one byte stream
 * per voice, Play opens the device and starts the voices that have a stream, and Tick renders from
 * then on. Streams and effect samples are owned here while the synthesizer reads them, so streams
 * are detached and one-shots cancelled before their memory is freed. Loading music or effects,
 * Play and Enable leave their outcome in one shared status.
 */
#include "sound/varonel.h"

#include <cstring>

#include "sound/sound_files.h"

namespace lumov {
namespace {

int32_t GetInt32(const uint8_t* p) {
  // The top byte is widened to unsigned first, so shifting it into bit 31 does not overflow int.
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24));
}

}  // namespace

TVaronel::TVaronel(std::unique_ptr<TAudioDevice> device) : synth_(std::move(device)) {
  synth_.LoadToneTable("tones.wdt");
}

TVaronel::~TVaronel() {
  // The synthesizer must not read streams or sounds while they are freed.
  synth_.Close();
  synth_.DetachStreams();
}

void TVaronel::Tick() {
  if (!synth_.Failed()) synth_.Render();
}

uint8_t TVaronel::LoadSequence(const std::string& fileName) {
  auto file = ReadSoundFile(fileName);
  if (!file) {
    status_ = kSoundCannotOpen;
    return status_;
  }
  return LoadSequenceBytes(*file);
}

void TVaronel::FreeSequences() {
  synth_.DetachStreams();
  for (auto& s : sequences_) s = {};
}

uint8_t TVaronel::LoadSequenceBytes(std::string_view file) {
  status_ = kSoundOk;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  const size_t size = file.size();
  if (size < 5) {
    status_ = kSoundBadSequence;
    return status_;
  }
  // Only a warning: reading goes on, and a later format error overwrites this status.
  if (GetInt32(bytes) > kMaxKnownVersion) status_ = kSoundNewerVersion;
  if (bytes[4] != kVoiceCount) {
    // The music loaded before stays loaded.
    status_ = kSoundBadSequence;
    return status_;
  }
  // From here on the old music is gone, even when the new file turns out to be bad.
  for (int v = 0; v < kVoiceCount; ++v) synth_.StopVoice(v);
  FreeSequences();
  // pos never passes size, since each read is first checked against size - pos; that keeps the
  // unsigned subtraction from wrapping.
  size_t pos = 5;
  for (int v = 0; v < kVoiceCount; ++v) {
    // A length past the file's size, or a file that ends before the lengths
    // it announces, is a bad sequence file: nothing stays loaded.
    if (size - pos < 4) {
      FreeSequences();
      status_ = kSoundBadSequence;
      return status_;
    }
    int32_t length = GetInt32(bytes + pos);
    pos += 4;
    // Negative lengths are dropped here too, before the cast to size_t would make them huge.
    if (length <= 0) continue;
    if (static_cast<size_t>(length) > size - pos) {
      FreeSequences();
      status_ = kSoundBadSequence;
      return status_;
    }
    sequences_[v].assign(bytes + pos, bytes + pos + length);
    pos += static_cast<size_t>(length);
  }
  return status_;
}

void TVaronel::Play() {
  synth_.Open();
  status_ = synth_.Failed() ? kSoundDeviceFailed : kSoundOk;
  if (synth_.Failed()) return;
  for (int v = 0; v < kVoiceCount; ++v) {
    if (!sequences_[v].empty()) synth_.StartVoice(v, sequences_[v]);
  }
}

void TVaronel::Stop() {
  if (synth_.Failed()) return;
  for (int v = 0; v < kVoiceCount; ++v) synth_.StopVoice(v);
}

void TVaronel::Enable(bool on) {
  if (on) {
    synth_.Open();
  } else {
    synth_.Close();
  }
  status_ = synth_.Failed() ? kSoundDeviceFailed : kSoundOk;
}

void TVaronel::SetMasterVolume(int32_t v) {
  if (!synth_.Failed()) synth_.SetMasterVolume(v);
}

void TVaronel::Calibration(int32_t level, int32_t offset) {
  synth_.SetCalibrationLevel(level);
  // A level of 0 or less leaves the play offset unchanged.
  if (level > 0) synth_.SetPlayOffset(offset);
}

int64_t TVaronel::PlayPosition(int kind) const {
  switch (kind) {
    case 0:
      return synth_.PlayPosition();
    case 1:
      return synth_.WriteStart();
    case 2:
      return synth_.WriteEnd();
    case 3:
      return synth_.LastBurstPlayPosition() - synth_.WriteStart();
    default:
      return 0;
  }
}

void TVaronel::SetDelay(int32_t n) {
  // Values out of range are ignored. With a buffer size of 256, n may be 0 to 245.
  if (n >= 0 && n < BufferSize() - 10) synth_.SetOneShotDelay(n);
}

int32_t TVaronel::LoadSoundEffect(const std::string& fileName) {
  auto sound = std::make_unique<TWavLoader>();
  if (!sound->LoadFile(fileName)) {
    // A missing data chunk or a format that cannot be converted also reports kSoundNoFormat; only
    // an unreadable file is told apart.
    status_ = sound->openFailed ? kSoundCannotOpen : kSoundNoFormat;
    return 0;
  }
  status_ = kSoundOk;
  int32_t handle = nextEffect_++;
  if (nextEffect_ <= 0) nextEffect_ = 1;
  effects_[handle] = std::move(sound);
  return handle;
}

bool TVaronel::PlaySoundEffect(int32_t handle, int32_t volume) {
  auto it = effects_.find(handle);
  if (it == effects_.end()) return false;
  std::span<const uint8_t> samples = it->second->Samples();
  synth_.PlayOneShot(samples.data(), static_cast<int32_t>(samples.size()), volume);
  return true;
}

bool TVaronel::FreeSoundEffect(int32_t handle) {
  auto it = effects_.find(handle);
  if (it == effects_.end()) return false;
  const std::vector<uint8_t>& buffer = it->second->buffer;
  // The buffer's address range picks out the one-shots that play it. They must be cancelled before
  // erase frees the samples.
  synth_.CancelOneShots(buffer.data(), buffer.size());
  effects_.erase(it);
  return true;
}

}  // namespace lumov
