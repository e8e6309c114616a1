/*
 * Supplies the constant and start data for sound synthesis. The pitch and sine tables are computed
 * once, on the first call, and shared by reference afterwards; the pitch table is derived from the
 * note periods. The default waveform and envelope are returned by value, so a caller may overwrite
 * its own.
 */
#include "sound/synth_tables.h"

#include <cmath>

namespace lumov {

const std::array<uint16_t, kNoteCount> kNotePeriods = {
    3421, 3228, 3047, 2876, 2715, 2562, 2419, 2283, 2155, 2034, 1920, 1812, 1711, 1614, 1524, 1438,
    1358, 1281, 1210, 1142, 1078, 1017, 960,  906,  855,  807,  762,  719,  679,  641,  605,  571,
    539,  509,  480,  453,  428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  227,
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,  107,  101,  95,   90,
    85,   80,   76,   71,   67,   64,   60,   57,   53,   50,   48,   45,   42,   40,   38,   36,
    34,   32,   30,   28,   27,   25,   24,   22,   21,   20,   19,   18,   17,   16,   15,   14};

const std::array<int32_t, kNoteCount>& PitchTable() {
  static const std::array<int32_t, kNoteCount> table = [] {
    std::array<int32_t, kNoteCount> t{};
    for (int n = 0; n < kNoteCount; ++n) {
      // 7330908160 = 14318180 × 512: the chip clock scaled to a 32-bit phase.
      long double step = 7330908160.0L / kNotePeriods[n] * 65536.0L / 44100.0L;
      // The shortest period, 14, gives about 778 million, so every step fits in int32_t.
      t[n] = static_cast<int32_t>(std::trunc(step));
    }
    return t;
  }();
  return table;
}

const std::array<int8_t, kSineLength>& SineTable() {
  static const std::array<int8_t, kSineLength> table = [] {
    std::array<int8_t, kSineLength> t{};
    for (int i = 0; i < kSineLength; ++i) {
      // Truncation goes toward zero, which keeps both halves alike: entry 256 is 89 and entry 1280
      // is -89.
      t[i] = static_cast<int8_t>(std::trunc(std::sin(i * 6.2831852 / kSineLength) * 127));
    }
    return t;
  }();
  return table;
}

TWaveform DefaultWaveform() {
  TWaveform w{};
  for (int i = 0; i < kWaveformLength; ++i) w[i] = i < kWaveformLength / 2 ? 103 : 153;
  return w;
}

TEnvelope DefaultEnvelope() {
  TEnvelope e{};
  // Integer division holds each level for two steps: j = 0 and 1 give 15, j = 30 and 31 give 0.
  for (int j = 0; j < kEnvelopeLength; ++j) e[j] = static_cast<uint8_t>((31 - j) / 2);
  return e;
}

}  // namespace lumov
