// lumov-dev lex FILE: the tokens of a class source, one line each, as the
// rule name, a blank and the token's bytes as they stand.
#include <cstdio>
#include <string>

#include "app/dev/dev_command.h"
#include "frontend/grammar_component.h"
#include "platform/core/host_file_read.h"

namespace lumov {
namespace {

int RunLex(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: lumov-dev lex FILE\n");
    return 1;
  }
  const auto source = ReadHostFile(argv[1]);
  if (!source) {
    std::fprintf(stderr, "lumov-dev lex: cannot read %s\n", argv[1]);
    return 1;
  }
  auto tokens = KernelGrammar().Tokenize(*source);
  std::string out;
  for (size_t i = 0; i < tokens->Count(); ++i) {
    const TLexElem& token = tokens->Item(i);
    out += token.RuleName();
    out += ' ';
    out += token.Text();
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

TDevCommandRegistration registration{
    {"lex", "lex FILE", "print the tokens of a class source", RunLex}};

}  // namespace
}  // namespace lumov
