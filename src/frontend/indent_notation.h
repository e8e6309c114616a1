// The indentation notation both grammar texts are written in: one node per
// line, the number of leading blanks is the line's depth, and the lines one
// blank deeper that follow a line (up to the next line at its depth or less)
// are its children. A line at depth 0 after the first ends the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

// How the text after a line's blanks begins.
enum class TLineForm : uint8_t {
  kQuote,       // 'text
  kDollar,      // $hh
  kDash,        // -name
  kBar,         // |name
  kOptional,    // []name
  kOneOrMore,   // [}name
  kZeroOrMore,  // {}name
  kPlain,       // name
};

struct TClassifiedLine {
  TLineForm form;
  std::string_view rest;  // the text after the prefix (the whole text for kPlain)
};

TClassifiedLine ClassifyLine(std::string_view text);

// The repetition bound of {} and [}: unbounded, since no count of passes over
// a source reaches it. (A pass that consumes nothing ends the repetition in
// the lexer and stops the parse in the grammar engine.)
inline constexpr int32_t kUnboundedRepeat = INT32_MAX;

class TIndentNotation {
 public:
  explicit TIndentNotation(const std::vector<std::string>& lines) : lines_(lines) {}

  size_t LineCount() const { return lines_.size(); }
  const std::string& Line(size_t i) const { return lines_[i]; }
  int Depth(size_t i) const;
  // The line without its leading blanks.
  std::string_view Text(size_t i) const;
  // The following lines one blank deeper, up to the first line at this line's
  // depth or less.
  std::vector<size_t> Children(size_t i) const;
  // Shows "Wanring: extra space in " + the line when it ends with a blank.
  void CheckTrailingBlank(size_t i) const;

 private:
  const std::vector<std::string>& lines_;
};

}  // namespace lumov
