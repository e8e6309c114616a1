// Splitting a song's text into the command text of each voice and its
// directives, each character with the line and column it came from.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "sound/mml/mml_compiler.h"

namespace lumov {

struct TMmlChar {
  char c;
  int line;
  int column;
};

using TMmlText = std::vector<TMmlChar>;

struct TMmlSource {
  std::array<TMmlText, kMmlVoiceCount> voices;  // every line of a voice, one blank between
  std::vector<TMmlText> directives;             // the text after each '#'
};

// Thrown by the compiler's stages; CompileMml turns it into a TMmlError.
struct TMmlFailure {
  int line;
  int column;
  std::string message;
};

TMmlSource SplitMmlSource(std::string_view text);

}  // namespace lumov
