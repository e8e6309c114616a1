// TVaronel: the sequencer component. It owns the synthesizer, the ten voice
// sequences of the loaded ".vnl" music and the loaded sound effects. The host
// calls Tick() from its frame loop (and wherever else audio must keep flowing:
// console output, long loading work); each tick renders one burst.
//
// ".vnl" file, little-endian: int32 version (above 1200: status 5, still
// read), one byte voice count (must be 10), then per voice an int32 length L
// and L bytes of its stream (none when L <= 0).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sound/enveloper.h"
#include "sound/wav_loader.h"

namespace lumov {

enum TSoundStatus : uint8_t {
  kSoundOk = 0,
  kSoundCannotOpen = 1,    // file could not be opened
  kSoundNoFormat = 2,      // no format chunk in a sound file
  kSoundBadSequence = 3,   // bad sequence file
  kSoundDeviceFailed = 4,  // sound device failed
  kSoundNewerVersion = 5,  // sequence file version above 1200 (still loaded)
};

class TVaronel {
 public:
  static constexpr int32_t kMaxKnownVersion = 1200;

  // Loads "tones.wdt" from the current folder when it is there.
  explicit TVaronel(std::unique_ptr<TAudioDevice> device);
  ~TVaronel();
  TVaronel(const TVaronel&) = delete;
  TVaronel& operator=(const TVaronel&) = delete;

  // Renders one burst unless the device has failed.
  void Tick();

  bool LoadToneTable(const std::string& fileName) { return synth_.LoadToneTable(fileName); }
  uint8_t LoadSequence(const std::string& fileName);
  uint8_t LoadSequenceBytes(std::string_view file);

  // Opens the synthesizer and starts every voice that has a sequence.
  void Play();
  void Stop();
  void Enable(bool on);
  void SetMasterVolume(int32_t v);
  void SetWriteAhead(int32_t n) { synth_.SetWriteAhead(n); }
  void Calibration(int32_t level, int32_t offset);
  void QueueEvent(int v, int32_t type, int32_t value, int32_t time) {
    synth_.QueueEvent(v, type, value, time);
  }
  // 0: play position; 1: writeStart; 2: writeEnd; 3: the play position at the
  // end of the last burst minus its writeStart; other kinds: 0.
  int64_t PlayPosition(int kind) const;

  // Sound effects. A handle is a positive integer; 0 means the load failed
  // (status 1 when the file cannot be read, 2 when it is no usable WAVE file).
  int32_t LoadSoundEffect(const std::string& fileName);
  // False when the handle names no loaded sound.
  bool PlaySoundEffect(int32_t handle, int32_t volume);
  // Frees the sound; a one-shot still playing it is cut off.
  bool FreeSoundEffect(int32_t handle);

  // Timer period in ms, kept for the host's timer.
  int32_t Interval() const { return interval_; }
  void SetInterval(int32_t ms) {
    if (ms > 0) interval_ = ms;
  }
  // Ring length at the next open: 256 <= n < 60000.
  int32_t BufferSize() const { return synth_.RequestedLength(); }
  void SetBufferSize(int32_t n) { synth_.SetRequestedLength(n); }
  // Samples between the play position and a new one-shot: 0 <= n < BufferSize − 10.
  int32_t Delay() const { return synth_.OneShotDelay(); }
  void SetDelay(int32_t n);

  uint8_t Status() const { return status_; }
  bool HasSequence(int v) const { return v >= 0 && v < kVoiceCount && !sequences_[v].empty(); }
  TEnveloper& Synthesizer() { return synth_; }
  const TEnveloper& Synthesizer() const { return synth_; }

 private:
  void FreeSequences();

  TEnveloper synth_;
  std::array<std::vector<uint8_t>, kVoiceCount> sequences_;
  std::map<int32_t, std::unique_ptr<TWavLoader>> effects_;
  int32_t nextEffect_ = 1;
  uint8_t status_ = kSoundOk;
  int32_t interval_ = 50;
};

}  // namespace lumov
