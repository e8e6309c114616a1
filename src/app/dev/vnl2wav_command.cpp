// lumov-dev vnl2wav IN.vnl OUT.wav [--seconds N] [--tones FILE]
//
// Renders a sequence offline through the kernel's own sound code: the
// sequencer on a virtual device, ticked every 50 ms of device time as its
// timer would be, and writes what the device plays as a 44100 Hz mono 16-bit
// WAVE file. The file starts at the first rendered sample (the device plays
// writeAhead samples of silence before it). Without --seconds it ends when
// every voice has stopped, after at most 300 seconds.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/dev/dev_command.h"
#include "platform/audio/virtual_audio_device.h"
#include "platform/audio/wave_file_writer.h"
#include "sound/sound_files.h"
#include "sound/varonel.h"

namespace lumov {
namespace {

constexpr int kTickMs = 50;
constexpr double kDefaultLimitSeconds = 300;

int Usage() {
  std::fprintf(stderr, "Usage: lumov-dev vnl2wav IN.vnl OUT.wav [--seconds N] [--tones FILE]\n");
  return 1;
}

std::string DefaultToneTable() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return (exe.parent_path() / "Kernel" / "tones.wdt").string();
}

int RunVnl2Wav(int argc, char** argv) {
  std::string in, out, tones;
  double seconds = -1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      char* end = nullptr;
      seconds = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(seconds >= 0) || seconds > 24 * 3600) return Usage();
    } else if (arg == "--tones" && i + 1 < argc) {
      tones = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (in.empty()) {
      in = arg;
    } else if (out.empty()) {
      out = arg;
    } else {
      return Usage();
    }
  }
  if (in.empty() || out.empty()) return Usage();

  auto owned = std::make_unique<TVirtualAudioDevice>();
  TVirtualAudioDevice& device = *owned;
  TSampleBuffer played;
  device.SetSink(&played);
  TVaronel sequencer(std::move(owned));
  sequencer.SetBufferSize(44100);
  if (tones.empty()) tones = DefaultToneTable();
  if (!tones.empty() && !sequencer.LoadToneTable(tones)) {
    std::fprintf(stderr, "lumov-dev vnl2wav: %s: cannot read the tone table\n", tones.c_str());
    return 1;
  }
  // Sampled tones named by the sequence are also looked for beside it.
  SetSoundProgramDir(std::filesystem::path(in).parent_path().string());

  switch (sequencer.LoadSequence(in)) {
    case kSoundCannotOpen:
      std::fprintf(stderr, "lumov-dev vnl2wav: %s: cannot be opened\n", in.c_str());
      return 1;
    case kSoundBadSequence:
      std::fprintf(stderr, "lumov-dev vnl2wav: %s: not a valid sequence file\n", in.c_str());
      return 1;
    case kSoundNewerVersion:
      std::fprintf(stderr, "lumov-dev vnl2wav: %s: newer format version, played anyway\n",
                   in.c_str());
      break;
    default:
      break;
  }
  sequencer.Play();
  if (sequencer.Status() == kSoundDeviceFailed) {
    std::fprintf(stderr, "lumov-dev vnl2wav: %s\n",
                 sequencer.Synthesizer().LastErrorText().c_str());
    return 1;
  }

  const TEnveloper& synth = sequencer.Synthesizer();
  int64_t ms = 0;
  sequencer.Tick();
  const int64_t first = synth.WriteStart();
  const double limit = seconds >= 0 ? seconds : kDefaultLimitSeconds;
  int64_t last = first + static_cast<int64_t>(limit * kAudioSampleRate);
  bool ended = false;
  while (device.Position() < last) {
    ms += kTickMs;
    device.AdvanceToMilliseconds(ms);
    sequencer.Tick();
    if (seconds < 0 && !ended && synth.AllVoicesStopped()) {
      ended = true;
      last = std::min(last, synth.WriteEnd());
    }
  }

  const int64_t count = last - first;
  TWaveFileWriter writer;
  std::string error;
  if (!writer.Open(out, error)) {
    std::fprintf(stderr, "lumov-dev vnl2wav: %s\n", error.c_str());
    return 1;
  }
  writer.WriteSamples(played.samples.data() + first, count);
  if (!writer.Close()) {
    std::fprintf(stderr, "lumov-dev vnl2wav: %s: write failed\n", out.c_str());
    return 1;
  }
  std::printf("%s: %lld samples (%.3f s)\n", out.c_str(), static_cast<long long>(count),
              static_cast<double>(count) / kAudioSampleRate);
  return 0;
}

TDevCommandRegistration reg{{"vnl2wav", "vnl2wav IN.vnl OUT.wav [--seconds N]",
                             "render a sequence file to a WAVE file", RunVnl2Wav}};

}  // namespace
}  // namespace lumov
