// Helpers shared by the front-end tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/grammar_component.h"
#include "frontend/grammar_messages.h"
#include "support/test_links.h"

namespace lumov::testing {

// "RULE text" for every token of source under the kernel grammar.
inline std::vector<std::string> LexLines(std::string_view source) {
  auto tokens = KernelGrammar().Tokenize(source);
  std::vector<std::string> lines;
  for (size_t i = 0; i < tokens->Count(); ++i) {
    const TLexElem& t = tokens->Item(i);
    lines.push_back(std::string(t.RuleName()) + " " + std::string(t.Text()));
  }
  return lines;
}

// The result tree text of source (comments removed), or
// "syntax error at OFFSET".
inline std::string ParseText(const std::string& source) {
  TYup& grammar = KernelGrammar();
  auto tokens = grammar.Tokenize(source);
  tokens->RemoveRule("COMM");
  auto tree = grammar.Parse(*tokens);
  if (!tree) return "syntax error at " + std::to_string(tokens->LastAcceptedOffset());
  return ResultTreeText(*tree);
}

// Collects the grammar messages shown while it lives.
class TMessageCapture {
 public:
  TMessageCapture() {
    Messages().clear();
    UseTestLinks().onGrammarMessage = [](std::string_view text) { Messages().emplace_back(text); };
  }
  ~TMessageCapture() { SetKernelLinks(nullptr); }
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
};

// A test case's name made from its description, as GoogleTest allows it:
// the words' letters and digits, each word capitalised ("a tab ends a line
// comment" gives "ATabEndsALineComment").
inline std::string CaseName(std::string_view description) {
  std::string name;
  bool wordStart = true;
  for (char c : description) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      wordStart = true;
      continue;
    }
    name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    wordStart = false;
  }
  return name;
}

}  // namespace lumov::testing
