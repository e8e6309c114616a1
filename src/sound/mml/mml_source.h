// Splitting a song's text into the command text of each voice and its
// directives, each character with the line and column it came from.
#pragma once

#include <array>
#include <string>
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

// Reading one text character by character; a failure names the place of the
// character it is about.
class TMmlReader {
 protected:
  explicit TMmlReader(const TMmlText& text) : in_(text) {}

  [[noreturn]] static void Fail(const TMmlChar& at, const std::string& message) {
    throw TMmlFailure{at.line, at.column, message};
  }
  // The character being read; past the end, the text's last one.
  const TMmlChar& Here() const { return pos_ < in_.size() ? in_[pos_] : in_.back(); }
  // Its letter; '\0' past the end.
  char Peek() const { return pos_ < in_.size() ? in_[pos_].c : '\0'; }
  // Passes over the characters that are one of `blanks`.
  void SkipAnyOf(std::string_view blanks) {
    while (pos_ < in_.size() && blanks.find(in_[pos_].c) != std::string_view::npos) ++pos_;
  }

  const TMmlText& in_;
  size_t pos_ = 0;
};

}  // namespace lumov
