// The synthesizer's fixed tables: the period of every note, the phase steps
// derived from it, the vibrato sine, and the start contents of the waveform
// and envelope tables (which the tone table file and sequences overwrite).
#pragma once

#include <array>
#include <cstdint>

namespace lumov {

inline constexpr int kNoteCount = 96;
inline constexpr int kWaveformCount = 96;
inline constexpr int kWaveformLength = 32;
inline constexpr int kEnvelopeCount = 16;
inline constexpr int kEnvelopeLength = 32;
inline constexpr int kSineLength = 2048;

// Chip periods of notes 0 (C1) .. 95; a period p sounds at 14318180 / (128 p) Hz.
extern const std::array<uint16_t, kNoteCount> kNotePeriods;

// Phase step per output sample of every note (32-bit phase, 44100 Hz).
const std::array<int32_t, kNoteCount>& PitchTable();

// s[i] = Trunc(sin(i × 2π / 2048) × 127).
const std::array<int8_t, kSineLength>& SineTable();

using TWaveform = std::array<uint8_t, kWaveformLength>;
using TEnvelope = std::array<uint8_t, kEnvelopeLength>;

// 16 samples of 103 then 16 of 153: a quiet square wave around 128.
TWaveform DefaultWaveform();
// Step j = (31 − j) div 2: a plain decay from 15 to 0.
TEnvelope DefaultEnvelope();

// Layout of the tone table file: the 96 waveforms, then the 16 envelopes.
inline constexpr int kToneTableSize =
    kWaveformCount * kWaveformLength + kEnvelopeCount * kEnvelopeLength;

}  // namespace lumov
