// How many seconds of MIDI music the offline player renders per second of
// CPU (what a headless run pays per frame while MIDI plays): a looping file
// of eight-voice piano chords on the system's General MIDI instrument set.
// The figure is the counter music_s_per_cpu_s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/midi/midi_player.h"

namespace {

using namespace lumov;

std::string Chords() {
  std::string track("\x00\xC0\x00", 3);
  for (int bar = 0; bar < 8; ++bar) {
    for (int n = 0; n < 8; ++n)
      track += std::string("\x00\x90", 2) + char(48 + bar + 4 * n) + '\x60';
    track += std::string("\x60\x80", 2) + char(48 + bar) + '\x40';
    for (int n = 1; n < 8; ++n)
      track += std::string("\x00\x80", 2) + char(48 + bar + 4 * n) + '\x40';
  }
  track += std::string("\x00\xFF\x2F\x00", 4);
  std::string file("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk", 18);
  uint32_t n = static_cast<uint32_t>(track.size());
  for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<char>(n >> shift));
  return file + track;
}

void BM_RenderMidi(benchmark::State& state) {
  TMidiPlayerOptions options;
  options.soundFonts = SystemSoundFontPaths();
  auto player = CreateMidiPlayer(options);
  if (!player->HasSoundFont()) {
    state.SkipWithError("no General MIDI instrument set installed");
    return;
  }
  player->Play(Chords(), true);
  TSampleBuffer sink;
  constexpr int64_t kSecond = 44100;
  player->Render(kSecond, &sink);  // instruments are loaded on first use
  for (auto _ : state) {
    sink.samples.clear();
    player->Render(kSecond, &sink);
    benchmark::DoNotOptimize(sink.samples.data());
  }
  state.counters["music_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderMidi)->Unit(benchmark::kMillisecond);

}  // namespace
