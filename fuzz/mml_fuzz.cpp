// Fuzzes the music compiler: any text either compiles or names a mistake
// inside the text, and a compiled song makes a sequence file of the size its
// voices announce.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sound/mml/mml_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumov;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TMmlSong song;
  TMmlError error;
  if (CompileMml(text, song, error)) {
    size_t total = 5 + 4 * kMmlVoiceCount;
    for (const std::string& voice : song.voices) total += voice.size();
    if (VnlFileBytes(song).size() != total) std::abort();
  } else if (error.line < 1 || error.column < 1 || error.message.empty()) {
    std::abort();
  }
  return 0;
}
