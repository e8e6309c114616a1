#include "sound/mml/mml_compiler.h"

#include "sound/mml/mml_directives.h"
#include "sound/mml/mml_source.h"
#include "sound/mml/mml_voice.h"

namespace lumov {

bool CompileMml(std::string_view text, TMmlSong& song, TMmlError& error) {
  song = TMmlSong{};
  // A byte-order mark is not part of the first line (columns count after it).
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  try {
    const TMmlSource source = SplitMmlSource(text);
    const std::string tables = CompileMmlDirectives(source.directives);
    for (int v = 0; v < kMmlVoiceCount; ++v) {
      song.voices[v] = CompileMmlVoice(source.voices[v], static_cast<char>('A' + v));
    }
    // The shared tables go first into the lowest voice that plays: the
    // synthesizer runs voice 0 first, so every voice sees them from its
    // first note on.
    for (std::string& voice : song.voices) {
      if (voice.empty()) continue;
      voice.insert(0, tables);
      return true;
    }
    song = TMmlSong{};
    error = {1, 1, "the song has no voice line (a line that begins with A to J and a blank)"};
    return false;
  } catch (const TMmlFailure& failure) {
    song = TMmlSong{};
    error = {failure.line, failure.column, failure.message};
    return false;
  }
}

std::string VnlFileBytes(const TMmlSong& song) {
  std::string out;
  auto int32 = [&](int64_t value) {
    for (int k = 0; k < 4; ++k) {
      out.push_back(static_cast<char>(static_cast<uint32_t>(value) >> 8 * k));
    }
  };
  int32(kVnlFormatVersion);
  out.push_back(static_cast<char>(kMmlVoiceCount));
  for (const std::string& voice : song.voices) {
    int32(static_cast<int64_t>(voice.size()));
    out += voice;
  }
  return out;
}

}  // namespace lumov
