// The music language of lumov-dev mml: text in, ".vnl" voice streams out.
//
// A song is lines of text. A line that begins with voice letters (A to J,
// several at once allowed) and a blank holds commands for those voices; a line
// that begins with '#' is a directive (shared waveforms, envelopes, sampled
// tones); ';' starts a comment to the end of the line and /* ... */ a comment
// of any length. docs/mml.md describes every command.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumov {

constexpr int kMmlVoiceCount = 10;
// The format version written into every ".vnl" file.
constexpr int32_t kVnlFormatVersion = 1200;
// A voice that sets no volume plays at this volume byte (the same as "v10").
constexpr int kMmlDefaultVolume = 80;
// One "v" step is this many volume bytes ("v15" is 120).
constexpr int kMmlVolumeStep = 8;
// A whole note, in the units of a note's length field (one beat is a quarter).
constexpr int kMmlWholeNote = 44100;

struct TMmlError {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, counted in bytes
  std::string message;
};

// The compiled byte stream of each voice; an empty stream is a silent voice.
struct TMmlSong {
  std::array<std::string, kMmlVoiceCount> voices;
};

// Compiles a song. On a mistake answers false and describes the first one.
bool CompileMml(std::string_view text, TMmlSong& song, TMmlError& error);

// The ".vnl" file of a compiled song.
std::string VnlFileBytes(const TMmlSong& song);

}  // namespace lumov
