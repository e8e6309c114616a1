// The built-in grammar texts, one string per line of the text files they are
// kept in.
#include "frontend/grammar_texts.h"

#include "frontend/grammar_text_data.h"

namespace lumov {
namespace {

// Every line of a text file ends with a newline; a last line without one
// still counts.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    lines.emplace_back(bytes.substr(0, end));
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  return lines;
}

}  // namespace

const std::vector<std::string>& BuiltInLexNodeText() {
  static const std::vector<std::string> text = SplitLines(EmbeddedLexicalGrammar());
  return text;
}

const std::vector<std::string>& BuiltInGramNodeText() {
  static const std::vector<std::string> text = SplitLines(EmbeddedSyntaxGrammar());
  return text;
}

}  // namespace lumov
