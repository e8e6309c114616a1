/*
 * Reads indented lines as a tree without building one: depth is counted from a line's leading
 * blanks whenever it is asked for, and children are found by scanning forward. Text strips those
 * blanks, and ClassifyLine then splits what remains into a form and a rest that still points into
 * the caller's line.
 */
#include "frontend/indent_notation.h"

#include "frontend/grammar_messages.h"

namespace lumov {

// "[}digit" gives kOneOrMore with rest "digit"; a lone "[" matches no prefix and stays plain.
TClassifiedLine ClassifyLine(std::string_view text) {
  if (text.starts_with("[]")) return {TLineForm::kOptional, text.substr(2)};
  if (text.starts_with("[}")) return {TLineForm::kOneOrMore, text.substr(2)};
  if (text.starts_with("{}")) return {TLineForm::kZeroOrMore, text.substr(2)};
  if (!text.empty()) {
    switch (text[0]) {
      case '\'':
        return {TLineForm::kQuote, text.substr(1)};
      case '$':
        return {TLineForm::kDollar, text.substr(1)};
      case '-':
        return {TLineForm::kDash, text.substr(1)};
      case '|':
        return {TLineForm::kBar, text.substr(1)};
      default:
        break;
    }
  }
  return {TLineForm::kPlain, text};
}

int TIndentNotation::Depth(size_t i) const {
  const std::string& line = lines_[i];
  size_t depth = 0;
  while (depth < line.size() && line[depth] == ' ') ++depth;
  return static_cast<int>(depth);
}

std::string_view TIndentNotation::Text(size_t i) const {
  return std::string_view(lines_[i]).substr(static_cast<size_t>(Depth(i)));
}

std::vector<size_t> TIndentNotation::Children(size_t i) const {
  std::vector<size_t> children;
  const int depth = Depth(i);
  for (size_t j = i + 1; j < lines_.size(); ++j) {
    const int d = Depth(j);
    if (d <= depth) break;
    if (d == depth + 1) children.push_back(j);
  }
  return children;
}

void TIndentNotation::CheckTrailingBlank(size_t i) const {
  const std::string& line = lines_[i];
  if (!line.empty() && line.back() == ' ') GrammarMessage("Wanring: extra space in " + line);
}

}  // namespace lumov
