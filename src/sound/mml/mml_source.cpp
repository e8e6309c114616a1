/*
 * Turns a song's text into one character list per voice and one per directive line, with each
 * character's line and column. Comments are blanked first in a copy of the same length, so places
 * found afterwards still match the input. Every line left with content then goes to the directives
 * or to each voice its letters name; a malformed one throws TMmlFailure.
 */
#include "sound/mml/mml_source.h"

#include <string>

namespace lumov {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The text with every comment turned into blanks, so that lines and columns
// stay where they were. An unclosed block comment is a mistake at its start.
std::string WithoutComments(std::string_view text) {
  std::string out(text);
  int line = 1, column = 1;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == ';') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
      // Steps back onto the last blanked byte so that the loop's own ++i lands on the newline,
      // which must still be counted. The column is too small until then, but the newline resets
      // it.
      --i;
    } else if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '*') {
      const int startLine = line, startColumn = column;
      size_t end = out.find("*/", i + 2);
      if (end == std::string::npos)
        throw TMmlFailure{startLine, startColumn, "unclosed /* comment"};
      for (size_t j = i; j < end + 2; ++j) {
        if (out[j] == '\n') {
          ++line;
          column = 1;
        } else {
          out[j] = ' ';
          ++column;
        }
      }
      i = end + 1;
      continue;
    }
    if (i < out.size() && out[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return out;
}

}  // namespace

TMmlSource SplitMmlSource(std::string_view text) {
  TMmlSource source;
  const std::string clean = WithoutComments(text);
  size_t pos = 0;
  // A last line without a newline sets pos to size + 1, which ends the loop; after a final newline
  // one empty row is read and skipped.
  for (int line = 1; pos <= clean.size(); ++line) {
    size_t end = clean.find('\n', pos);
    if (end == std::string::npos) end = clean.size();
    std::string_view row(clean.data() + pos, end - pos);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    pos = end + 1;

    size_t i = 0;
    while (i < row.size() && IsBlank(row[i])) ++i;
    if (i == row.size()) continue;
    auto charsFrom = [&](size_t from) {
      TMmlText chars;
      for (size_t k = from; k < row.size(); ++k) {
        chars.push_back({row[k], line, static_cast<int>(k + 1)});
      }
      // A blank at the end keeps the last command of one line apart from the
      // first of the next.
      chars.push_back({' ', line, static_cast<int>(row.size() + 1)});
      return chars;
    };
    if (row[i] == '#') {
      source.directives.push_back(charsFrom(i + 1));
      continue;
    }
    size_t letters = i;
    while (letters < row.size() && row[letters] >= 'A' && row[letters] <= 'J') ++letters;
    // "AB c" passes and so does "A" alone, but "ABx" fails because no blank follows the letters.
    if (letters == i || (letters < row.size() && !IsBlank(row[letters]))) {
      throw TMmlFailure{line, static_cast<int>(i + 1),
                        "a line begins with voice letters A to J and a blank, or with # for a "
                        "directive"};
    }
    const TMmlText chars = charsFrom(letters);
    // The same characters are appended to each named voice, so "AB c" gives A and B equal text,
    // and a letter written twice gets it twice.
    for (size_t k = i; k < letters; ++k) {
      TMmlText& voice = source.voices[row[k] - 'A'];
      voice.insert(voice.end(), chars.begin(), chars.end());
    }
  }
  return source;
}

}  // namespace lumov
