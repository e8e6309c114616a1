// TEnveloper: the ten-voice software synthesizer. Every voice plays a 32-sample
// waveform (or a sampled sound) at a pitch from the note table, shaped by a
// 32-step envelope, with vibrato, portamento and detune. On top of the voices
// it mixes up to nine one-shot sounds (sound effects), applies timed control
// events from scripts, and can write a test signal for latency calibration.
//
// Rendering happens in bursts: each Render() computes the samples from where
// the last burst stopped up to writeAhead samples past the device's play
// position and writes them into the ring. The voices run their sequence
// streams (compiled music, one byte stream per voice) at a fixed point of
// every rendered sample.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sound/sound_generator.h"
#include "sound/synth_tables.h"

namespace lumov {

inline constexpr int kVoiceCount = 10;
inline constexpr int kFirstSampledTone = 96;
inline constexpr int kLastSampledTone = 111;
inline constexpr int kSampledToneSlots = kLastSampledTone - kFirstSampledTone + 1;
inline constexpr int kRestNote = 99;
inline constexpr int kEventRingSize = 64;
inline constexpr int kOneShotSlots = 10;  // slot 0 is never used

enum class TVoiceState : uint8_t { kStopped, kPlaying, kWaiting };

struct TSoundEvent {
  int32_t time = 0;  // play-clock sample
  int32_t type = 0;  // 1 phase step, 2 volume
  int32_t value = 0;
};

struct TVoice {
  uint32_t phase = 0;  // the top `shift` bits index the waveform
  int32_t phaseStep = 0;
  const uint8_t* waveform = nullptr;
  int32_t shift = 5;  // log2 of the waveform's length
  bool oneShot = false;
  int32_t tone = 0;
  const uint8_t* envelope = nullptr;
  uint16_t envPos = 0;  // step = envPos div 2048
  uint16_t envSpeed = 5;
  uint16_t volume = 0;
  uint16_t level = 128;
  int32_t detune = 0;  // in 1/2048 of the note's phase step
  bool rest = false;
  bool tie = false;
  int32_t portaStart = 0;
  int32_t portaEnd = 0;
  int32_t portaLength = 0;  // ticks; <= 0: no portamento
  int32_t lfoRate = 0;
  int32_t lfoDepth = 0;
  uint32_t lfoPhase = 0;
  int32_t lfoDelay = 0;
  int32_t lfoDelayLeft = 0;
  bool lfoRestart = false;

  TVoiceState state = TVoiceState::kStopped;
  std::span<const uint8_t> stream;  // empty: no stream
  size_t streamPos = 0;
  int64_t nextTime = 0;  // ticks

  bool driven = false;  // has received script events
  std::array<TSoundEvent, kEventRingSize> events{};
  uint8_t eventRead = 0;
  uint8_t eventWrite = 0;
};

struct TOneShot {
  const uint8_t* data = nullptr;
  int32_t remaining = 0;
  int32_t volume = 0;
};

class TEnveloper : public TSoundGenerator {
 public:
  explicit TEnveloper(std::unique_ptr<TAudioDevice> device);

  // Opens the device when closed; clears every voice's events and driven flag
  // and primes the render window.
  void Open() override;

  // One burst.
  void Render();

  // Sequence control. The stream must stay valid until DetachStreams or the
  // next StartVoice of that voice.
  void StartVoice(int v, std::span<const uint8_t> stream);
  void StopVoice(int v);
  // Forgets every voice's stream (their buffers are about to be freed).
  void DetachStreams();
  bool AllVoicesStopped() const;

  void SetTone(int v, int t);
  void NoteOn(int v, int n, bool tied);
  void Portamento(int v, int a, int b, bool tied);

  // One-shot sound of unsigned 8-bit samples at 44100 Hz. The data must stay
  // valid while it sounds; CancelOneShots ends every sound reading from a
  // buffer before it is freed.
  void PlayOneShot(const uint8_t* data, int32_t length, int32_t volume);
  void CancelOneShots(const uint8_t* begin, size_t size);

  void QueueEvent(int v, int32_t type, int32_t value, int32_t time);

  // Loads a WAVE file as sampled tone t (96..111). False when nothing changed.
  bool LoadSampledTone(const std::string& fileName, int t);
  // The tone table file: 96 waveforms, then 16 envelopes. False (tables
  // unchanged) when the file cannot be read or is too short.
  bool LoadToneTable(const std::string& fileName);
  bool LoadToneTableBytes(std::string_view bytes);

  // Device position plus playOffset; 0 while closed.
  int64_t PlayPosition() const;

  void SetMasterVolume(int32_t v) { masterVolume_ = v; }
  void SetWriteAhead(int32_t n) { writeAhead_ = n; }
  void SetOneShotDelay(int32_t n) { oneShotDelay_ = n; }
  int32_t OneShotDelay() const { return oneShotDelay_; }
  void SetCalibrationLevel(int32_t level) { calibrationLevel_ = level; }
  void SetPlayOffset(int32_t offset) { playOffset_ = offset; }

  // State, for the sequencer's queries, tools and tests.
  const TVoice& Voice(int v) const { return voices_[v]; }
  int32_t Tempo() const { return tempo_; }
  int64_t TickCount() const { return tickCount_; }
  int64_t WriteStart() const { return writeStart_; }
  int64_t WriteEnd() const { return writeEnd_; }
  int32_t WriteAhead() const { return writeAhead_; }
  int32_t PlayOffset() const { return playOffset_; }
  int32_t MasterVolume() const { return masterVolume_; }
  // PlayPosition() as it was at the end of the last burst.
  int64_t LastBurstPlayPosition() const { return lastBurstPlayPosition_; }
  const TOneShot& OneShotSlot(int i) const { return oneShots_[i]; }
  const TWaveform& Waveform(int i) const { return waveforms_[i]; }
  const TEnvelope& Envelope(int i) const { return envelopes_[i]; }
  // The padded bytes of sampled tone t, empty when its slot is empty.
  std::span<const uint8_t> SampledTone(int t) const;

 private:
  struct TSampledTone {
    std::vector<uint8_t> bytes;  // a power of two long
    int32_t shift = 0;
  };

  void RenderSamples(int32_t cursor, int32_t stopAt, int64_t clock);
  void WriteTestSignal(int64_t ringPos);
  void EnterSync(int v);
  void SetState(TVoice& voice, TVoiceState state);
  // The sequence interpreter: runs v's commands while they are due.
  void RunSequence(int v);
  // False when the stream is broken at the command (it then stops the voice).
  bool ExecuteCommand(int v, int& jumps);
  void ResetToneOfVoicesUsing(int t);

  std::array<TVoice, kVoiceCount> voices_{};
  std::array<TWaveform, kWaveformCount> waveforms_{};
  std::array<TEnvelope, kEnvelopeCount> envelopes_{};
  std::array<TSampledTone, kSampledToneSlots> sampledTones_{};
  std::array<TOneShot, kOneShotSlots> oneShots_{};

  int64_t tickCount_ = 0;
  int32_t tempo_ = 120;
  int64_t tempoAcc_ = 0;
  int32_t masterVolume_ = 256;
  int64_t writeStart_ = 0;
  int64_t writeEnd_ = 0;
  int32_t writeAhead_ = 20000;
  bool justOpened_ = false;
  int32_t oneShotDelay_ = 1000;
  int32_t playOffset_ = 2000;
  int32_t calibrationLevel_ = 0;
  int64_t lastBurstPlayPosition_ = 0;
  int waitingVoices_ = 0;  // voices in the waiting state
};

}  // namespace lumov
