// Checking a Standard MIDI file before it reaches the synthesizer: the chunk
// structure, every event of every track, and the lengths inside them must be
// well-formed and lie inside the file. Background music only ever plays
// files that pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumov {

struct TMidiFileInfo {
  int format = 0;           // 0, 1 or 2
  int tracks = 0;           // track chunks
  int division = 0;         // ticks per quarter note
  int64_t events = 0;       // events over all tracks, end-of-track included
  int64_t lengthTicks = 0;  // the longest track's length in ticks
};

// Largest file accepted.
inline constexpr size_t kMaxMidiFileSize = size_t{16} << 20;

// The file's facts, or nothing (with the reason in why, when given).
std::optional<TMidiFileInfo> CheckMidiFile(std::string_view bytes, std::string* why = nullptr);

}  // namespace lumov
