// lumov-dev make-tones OUT: writes the kernel's default tone table
// (kernel/tones.wdt): 96 waveforms of 32 unsigned samples around 128, then
// 16 envelopes of 32 steps 0..15.
//
// Waveforms, by number:
//    0- 7  pulses, duty 50, 25, 12.5, 37.5, 6.25, 18.75, 31.25, 43.75 %
//    8-15  the same pulses at half amplitude
//   16-23  triangle, rising saw, falling saw, sine, half sine, rectified sine,
//          stepped (4-bit) triangle, sine with its octave
//   24-31  noise-like tables: four of white noise, four held over 2 and 4
//          samples (lower, "metallic" noise)
//   32-47  organ and voice timbres built from harmonics 1..8
//   48-63  waveforms 16-31 at half amplitude
//   64-79  pulses of duty 1/32 .. 16/32 (for pulse-width sweeps)
//   80-87  trapezoids from nearly square to nearly triangular
//   88-95  blends: saw+square, triangle+pulse, sine+noise, double saw, ...
// Envelopes (the last step holds while a note lasts):
//    0 organ (full, sustained)      8 click
//    1 short pluck                  9 sustain then release
//    2 medium pluck                10 piano (decay to a long tail)
//    3 linear decay                11 swell and fade
//    4 fast attack, sustain 8      12 long exponential decay
//    5 quick swell, sustain        13 sustain at 10
//    6 slow swell (pad)            14 sustain at 6
//    7 peak then sustain 12        15 plain decay 15 .. 0
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/dev/dev_command.h"
#include "sound/synth_tables.h"

namespace lumov {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int N = kWaveformLength;

using TWave = std::array<double, N>;  // -1 .. 1

uint8_t ToByte(double x, double amplitude) {
  long v = std::lround(128 + x * amplitude);
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

TWave Pulse(int highSamples) {
  TWave w{};
  for (int i = 0; i < N; ++i) w[i] = i < highSamples ? 1.0 : -1.0;
  return w;
}

TWave Harmonics(std::initializer_list<double> amplitudes) {
  TWave w{};
  double peak = 0;
  for (int i = 0; i < N; ++i) {
    int h = 1;
    for (double a : amplitudes) w[i] += a * std::sin(2 * kPi * h++ * i / N);
    peak = std::max(peak, std::fabs(w[i]));
  }
  for (double& x : w) x /= peak;
  return w;
}

TWave Noise(uint32_t seed, int hold) {
  TWave w{};
  uint32_t state = seed;
  double value = 0;
  for (int i = 0; i < N; ++i) {
    if (i % hold == 0) {
      state = state * 1103515245u + 12345u;
      value = static_cast<double>((state >> 16) & 0x7FFF) / 16383.5 - 1.0;
    }
    w[i] = value;
  }
  return w;
}

TWave Trapezoid(int slope) {
  TWave w{};
  for (int i = 0; i < N; ++i) {
    // Rises over `slope` samples around 0 and 16, flat in between.
    double t = std::fmod(i + slope / 2.0, N);
    double x = t < slope        ? -1 + 2 * t / slope
               : t < 16         ? 1
               : t < 16 + slope ? 1 - 2 * (t - 16) / slope
                                : -1;
    w[i] = x;
  }
  return w;
}

std::array<TWave, kWaveformCount> MakeWaveforms() {
  std::array<TWave, kWaveformCount> w{};
  const int duties[8] = {16, 8, 4, 12, 2, 6, 10, 14};
  for (int k = 0; k < 8; ++k) w[k] = w[8 + k] = Pulse(duties[k]);
  for (int i = 0; i < N; ++i) {
    double t = static_cast<double>(i) / N;
    w[16][i] = t < 0.25 ? 4 * t : t < 0.75 ? 2 - 4 * t : 4 * t - 4;
    w[17][i] = 2 * t - 1 + 1.0 / N;
    w[18][i] = -w[17][i];
    w[19][i] = std::sin(2 * kPi * t);
    w[20][i] = std::max(0.0, std::sin(2 * kPi * t)) * 2 - 0.64;
    w[21][i] = std::fabs(std::sin(2 * kPi * t)) * 2 - 1.27;
    w[22][i] = std::round(w[16][i] * 7.5) / 7.5;
    w[23][i] = (std::sin(2 * kPi * t) + 0.5 * std::sin(4 * kPi * t)) / 1.3;
  }
  for (int k = 0; k < 4; ++k) w[24 + k] = Noise(0x1234u + 977u * k, 1);
  for (int k = 0; k < 4; ++k) w[28 + k] = Noise(0xBEEFu + 131u * k, k < 2 ? 2 : 4);
  const std::initializer_list<double> registrations[16] = {
      {1, 0.5, 0.33, 0.25, 0.2, 0.16, 0.14, 0.12},  // bright organ
      {1, 0, 0.33, 0, 0.2, 0, 0.14, 0},             // clarinet (odd harmonics)
      {1, 0.7, 0.5, 0.3},                           // soft brass
      {1, 0.2, 0.1},                                // flute
      {1, 1, 1},                                    // reed
      {1, 0, 0, 1},                                 // hollow
      {1, 0.5, 0, 0.25, 0, 0, 0, 0.12},             // drawbar octaves
      {0.3, 1, 0.3},                                // nasal
      {1, 0, 0.5, 0, 0, 0, 0, 0.3},                 // bell-like
      {1, 0.8, 0.6, 0.4, 0.3, 0.2, 0.1, 0.05},      // string
      {1, 0.1, 0.6, 0.1, 0.3},                      // oboe
      {0.6, 1, 0.6, 0.2},                           // horn
      {1, 0, 0, 0, 0.5},                            // glassy
      {1, 0.3, 0.8, 0.2, 0.6, 0.1, 0.4},            // vocal "ah"
      {1, 0.6, 0.1, 0.5, 0.05, 0.3},                // vocal "oh"
      {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},     // buzz
  };
  for (int k = 0; k < 16; ++k) w[32 + k] = Harmonics(registrations[k]);
  for (int k = 0; k < 16; ++k) w[48 + k] = w[16 + k];
  for (int k = 0; k < 16; ++k) w[64 + k] = Pulse(k + 1);
  for (int k = 0; k < 8; ++k) w[80 + k] = Trapezoid(2 + 2 * k);
  for (int i = 0; i < N; ++i) {
    w[88][i] = (w[17][i] + w[0][i]) / 2;
    w[89][i] = (w[16][i] + w[1][i]) / 2;
    w[90][i] = (w[19][i] * 0.8 + w[24][i] * 0.2);
    w[91][i] = std::fmod(2.0 * i / N, 1.0) * 2 - 1;
    w[92][i] = (w[19][i] + w[2][i] * 0.5) / 1.5;
    w[93][i] = (w[18][i] + w[16][i]) / 2;
    w[94][i] = w[33][i] * (i < 16 ? 1 : 0.5);
    w[95][i] = (w[22][i] + w[28][i] * 0.3) / 1.3;
  }
  return w;
}

double Amplitude(int index) {
  if (index < 8) return 64;  // pulses are loud as they are
  if (index < 16) return 32;
  if (index < 48) return 100;
  if (index < 64) return 50;
  if (index < 80) return 48;
  return 90;
}

std::array<TEnvelope, kEnvelopeCount> MakeEnvelopes() {
  std::array<TEnvelope, kEnvelopeCount> e{};
  auto shape = [&](int k, auto f) {
    for (int j = 0; j < kEnvelopeLength; ++j) {
      long v = std::lround(f(j));
      e[k][j] = static_cast<uint8_t>(v < 0 ? 0 : v > 15 ? 15 : v);
    }
  };
  shape(0, [](int) { return 15.0; });
  shape(1, [](int j) { return 15 * std::pow(0.6, j); });
  shape(2, [](int j) { return 15 * std::pow(0.82, j); });
  shape(3, [](int j) { return 15 - j * 15.0 / 31; });
  shape(4, [](int j) { return j < 6 ? 15 - j * 7.0 / 6 : 8.0; });
  shape(5, [](int j) { return j < 4 ? 4 + j * 11.0 / 4 : 15.0; });
  shape(6, [](int j) { return j * 15.0 / 31; });
  shape(7, [](int j) { return j < 3 ? 15 - j : 12.0; });
  shape(8, [](int j) { return j == 0 ? 15 : j == 1 ? 8 : 0.0; });
  shape(9, [](int j) { return j < 24 ? 15 : 15 - (j - 23) * 15.0 / 8; });
  shape(10, [](int j) { return j < 4 ? 15 - j * 1.5 : 9 * std::pow(0.93, j - 4); });
  shape(11, [](int j) { return j < 10 ? j * 1.5 : 15 - (j - 10) * 15.0 / 21; });
  shape(12, [](int j) { return 15 * std::pow(0.92, j); });
  shape(13, [](int j) { return j < 2 ? 13 : 10.0; });
  shape(14, [](int j) { return j < 2 ? 10 : 6.0; });
  shape(15, [](int j) { return (31 - j) / 2; });
  return e;
}

int RunMakeTones(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: lumov-dev make-tones OUT\n");
    return 1;
  }
  std::string bytes;
  bytes.reserve(kToneTableSize);
  auto waves = MakeWaveforms();
  for (int k = 0; k < kWaveformCount; ++k) {
    for (double x : waves[k]) bytes.push_back(static_cast<char>(ToByte(x, Amplitude(k))));
  }
  for (const TEnvelope& e : MakeEnvelopes()) bytes.append(e.begin(), e.end());
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    std::fprintf(stderr, "lumov-dev make-tones: cannot write %s\n", argv[1]);
    if (f != nullptr) std::fclose(f);
    return 1;
  }
  if (std::fclose(f) != 0) {
    std::fprintf(stderr, "lumov-dev make-tones: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

TDevCommandRegistration reg{
    {"make-tones", "make-tones OUT", "write the default tone table (tones.wdt)", RunMakeTones}};

}  // namespace
}  // namespace lumov
