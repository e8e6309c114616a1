// Helpers for the sound tests: voice streams assembled by hand, ".vnl" and
// WAVE files built in memory, and a sequencer on a virtual device whose
// played samples are kept.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/virtual_audio_device.h"
#include "sound/varonel.h"

namespace lumov::testing {

// A voice stream, one command per call.
struct TStream {
  std::vector<uint8_t> bytes;

  TStream& Byte(int b) {
    bytes.push_back(static_cast<uint8_t>(b));
    return *this;
  }
  TStream& U16(int v) { return Byte(v & 0xFF).Byte((v >> 8) & 0xFF); }
  TStream& I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    return Byte(u & 0xFF).Byte((u >> 8) & 0xFF).Byte((u >> 16) & 0xFF).Byte(u >> 24);
  }
  TStream& Text(const std::string& s) {
    for (char c : s) Byte(static_cast<uint8_t>(c));
    return Byte(0);
  }

  TStream& Note(int n, int len) { return Byte(n).U16(len); }
  TStream& Rest(int len) { return Byte('c').U16(len); }
  TStream& Volume(int v) { return Byte('d').Byte(v); }
  TStream& EnvSpeed(int s) { return Byte('e').Byte(s); }
  TStream& Tone(int t) { return Byte('f').Byte(t); }
  TStream& Tempo(int t) { return Byte('g').U16(t); }
  TStream& Jump(int32_t offset) { return Byte('h').I32(offset); }
  TStream& Tie() { return Byte('i'); }
  TStream& Porta(int a, int b, int len) { return Byte('j').Byte(a).Byte(b).U16(len); }
  TStream& Envelope(int e) { return Byte('k').Byte(e); }
  TStream& Sync() { return Byte('l'); }
  TStream& Comment(const std::string& s) { return Byte('m').Text(s); }
  TStream& Detune(int d) { return Byte('n').Byte(d & 0xFF); }
  TStream& Nop() { return Byte('p'); }
  TStream& WaveformTable(int w, const std::vector<uint8_t>& s) {
    Byte('q').Byte(w);
    for (uint8_t b : s) Byte(b);
    return *this;
  }
  TStream& EnvelopeTable(int e, const std::vector<uint8_t>& s) {
    Byte('r').Byte(e);
    for (uint8_t b : s) Byte(b);
    return *this;
  }
  TStream& Vibrato(int restart, int rate, int depth) {
    return Byte('s').Byte(restart).Byte(rate & 0xFF).Byte(depth & 0xFF);
  }
  TStream& OneShot(int on) { return Byte('t').Byte(on); }
  TStream& SampledTone(const std::string& name, int t) { return Byte('u').Text(name).Byte(t); }
  TStream& VibratoDelay(int d) { return Byte('v').Byte(d); }
  TStream& Level(int l) { return Byte('w').Byte(l); }
  TStream& End() { return Byte(255); }

  // The plain test tone: full volume, envelope held on its first step.
  TStream& Loud() { return Volume(15).EnvSpeed(0); }
};

inline std::string MakeVnl(const std::vector<TStream>& voices, int32_t version = 1000,
                           int voiceCount = 10) {
  TStream file;
  file.I32(version).Byte(voiceCount);
  for (int v = 0; v < 10; ++v) {
    if (v < static_cast<int>(voices.size()) && !voices[v].bytes.empty()) {
      file.I32(static_cast<int32_t>(voices[v].bytes.size()));
      file.bytes.insert(file.bytes.end(), voices[v].bytes.begin(), voices[v].bytes.end());
    } else {
      file.I32(0);
    }
  }
  return std::string(file.bytes.begin(), file.bytes.end());
}

// A canonical WAVE file around the given sample bytes.
inline std::string MakeWav(int rate, int channels, int bits, const std::vector<uint8_t>& data) {
  TStream f;
  int align = channels * bits / 8;
  f.Text("RIFF");
  f.bytes.pop_back();
  f.I32(static_cast<int32_t>(36 + data.size()));
  for (char c : std::string("WAVEfmt ")) f.Byte(c);
  f.I32(16).U16(1).U16(channels).I32(rate).I32(rate * align).U16(align).U16(bits);
  for (char c : std::string("data")) f.Byte(c);
  f.I32(static_cast<int32_t>(data.size()));
  f.bytes.insert(f.bytes.end(), data.begin(), data.end());
  return std::string(f.bytes.begin(), f.bytes.end());
}

// A file below a fresh temporary folder of this test program.
inline std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  auto dir =
      std::filesystem::temp_directory_path() / ("lumov-sound-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = dir / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// A sequencer on a virtual device that keeps everything it plays.
class TSequencerRig {
 public:
  static constexpr int64_t kTickSamples = 2205;  // 50 ms

  explicit TSequencerRig(int32_t bufferSize = 44100) {
    auto device = std::make_unique<TVirtualAudioDevice>();
    device_ = device.get();
    device_->SetSink(&played_);
    sequencer_ = std::make_unique<TVaronel>(std::move(device));
    sequencer_->SetBufferSize(bufferSize);
  }

  TVaronel& Sequencer() { return *sequencer_; }
  TEnveloper& Synth() { return sequencer_->Synthesizer(); }
  TVirtualAudioDevice& Device() { return *device_; }
  const std::vector<int16_t>& Played() const { return played_.samples; }

  uint8_t Load(const std::vector<TStream>& voices) {
    return sequencer_->LoadSequenceBytes(MakeVnl(voices));
  }

  // Starts the music, runs the first burst and returns the absolute sample
  // position at which the music begins.
  int64_t Start() {
    sequencer_->Play();
    sequencer_->Tick();
    return Synth().WriteStart();
  }

  // Advances the device by one timer period and ticks.
  void Step() {
    device_->Advance(kTickSamples);
    sequencer_->Tick();
  }

  // Ticks until the device has played up to absolute sample `end`.
  void PlayUntil(int64_t end) {
    while (device_->Position() < end) Step();
  }

  // Plays `count` samples of music from the start and returns them.
  std::vector<int16_t> Render(const std::vector<TStream>& voices, int64_t count) {
    Load(voices);
    int64_t first = Start();
    PlayUntil(first + count);
    return {Played().begin() + first, Played().begin() + first + count};
  }

 private:
  TVirtualAudioDevice* device_ = nullptr;
  TSampleBuffer played_;
  std::unique_ptr<TVaronel> sequencer_;
};

}  // namespace lumov::testing
