// How many seconds of ten-voice music the synthesizer renders per second of
// CPU: every voice plays notes with vibrato, portamento or a sampled tone,
// and one-shot sounds mix on top. The figure is the counter music_s_per_cpu_s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/virtual_audio_device.h"
#include "sound/varonel.h"

namespace {

using namespace lumov;

void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, int32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, (v >> 16) & 0xFFFF);
}

// Ten voices of endless music: a loop of eight notes per voice.
std::string TenVoiceMusic() {
  std::string file;
  Put32(file, 1000);
  file += static_cast<char>(10);
  for (int v = 0; v < kVoiceCount; ++v) {
    std::string s;
    s += "d";
    s += static_cast<char>(8);
    s += "e";
    s += static_cast<char>(3 + v);
    s += "f";
    s += static_cast<char>(v * 3);
    if (v % 3 == 0) s += std::string("s\x01\x08\x20", 4);  // vibrato
    size_t loop = s.size();
    for (int n = 0; n < 8; ++n) {
      if (v % 3 == 1 && n % 2 == 0) {
        s += "j";  // portamento
        s += static_cast<char>(24 + v * 3 + n);
        s += static_cast<char>(31 + v * 3 + n);
      } else {
        s += static_cast<char>(24 + v * 3 + n);
      }
      Put16(s, 1500 + 300 * v);
    }
    s += "h";
    Put32(s, static_cast<int32_t>(loop) - static_cast<int32_t>(s.size() - 1));
    Put32(file, static_cast<int32_t>(s.size()));
    file += s;
  }
  return file;
}

void BM_TenVoiceMusic(benchmark::State& state) {
  auto owned = std::make_unique<TVirtualAudioDevice>();
  TVirtualAudioDevice& device = *owned;
  TVaronel mz(std::move(owned));
  mz.SetBufferSize(44100);
  if (mz.LoadSequenceBytes(TenVoiceMusic()) != kSoundOk) {
    state.SkipWithError("bad benchmark sequence");
    return;
  }
  mz.Play();
  mz.Tick();
  std::vector<uint8_t> effect(44100 * 2, 150);
  constexpr int64_t kTick = 2205;  // 50 ms, as the sequencer's timer
  int64_t samples = 0;
  for (auto _ : state) {
    if (samples % (kTick * 40) == 0) {
      mz.Synthesizer().PlayOneShot(effect.data(), static_cast<int32_t>(effect.size()), 20);
    }
    device.Advance(kTick);
    mz.Tick();
    samples += kTick;
  }
  for (int v = 0; v < kVoiceCount; ++v) {
    if (mz.Synthesizer().Voice(v).state != TVoiceState::kPlaying) {
      state.SkipWithError("a voice stopped");
    }
  }
  state.counters["music_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(samples) / kAudioSampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TenVoiceMusic);

}  // namespace
