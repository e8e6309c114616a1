// Inside the regular-expression layer: a parsed and compiled Perl-style
// pattern, and matching it at an offset. Not for use outside platform/regex.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumov::regex_detail {

// One piece of a replacement text: literal bytes, or a group reference.
struct TReplacementPart {
  int group = -1;  // -1: literal
  std::string literal;
};

struct TRegexProgram {
  bool substitution = false;
  bool global = false;
  bool multiLineStart = false;  // the body is exactly "^"
  std::vector<TReplacementPart> replacement;
  pcre2_code* code = nullptr;
  pcre2_match_data* matchData = nullptr;
  ~TRegexProgram();
};

// The parts of a Perl-style text before compilation.
struct TPerlText {
  bool substitution = false;
  std::string body;         // the expression between the delimiters, as written
  std::string replacement;  // substitutions only, as written
  std::string flags;
  char closing = '/';  // the closing delimiter
};

// Splits a Perl-style text into its parts; raises ERegexError when malformed.
TPerlText ParsePerlText(std::string_view text);

// The expression body as PCRE2 reads it: double-byte characters become \x
// escapes so that their trail bytes are never taken as syntax.
std::string BodyForEngine(std::string_view body);

// Parses a replacement text into literal pieces and group references.
std::vector<TReplacementPart> ParseReplacement(std::string_view text);

// The compiled program for a Perl-style text, from the cache when it was
// compiled before. Raises ERegexError when the text is malformed.
std::shared_ptr<TRegexProgram> CompiledProgram(std::string_view text);

struct TSpan {
  size_t begin = 0;
  size_t end = 0;
};

// Finds the first match at or after start. groups receives one span per group
// (group 0 first), with begin == PCRE2_UNSET for a group that did not take
// part. Answers false when nothing matches; raises ERegexError when the engine
// gives up (match limit, depth limit).
bool FindMatch(const TRegexProgram& program, std::string_view text, size_t start, uint32_t options,
               std::vector<TSpan>& groups);

// True for a byte that begins a double-byte character of code page 932.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace lumov::regex_detail
