// lumov-dev parse FILE: the result tree of a class source on one line, or
// "syntax error at OFFSET" (the start of the token accepted last) and exit 1.
#include <cstdio>
#include <string>

#include "app/dev/dev_command.h"
#include "frontend/grammar_component.h"
#include "platform/core/host_file_read.h"

namespace lumov {
namespace {

int RunParse(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: lumov-dev parse FILE\n");
    return 1;
  }
  const auto source = ReadHostFile(argv[1]);
  if (!source) {
    std::fprintf(stderr, "lumov-dev parse: cannot read %s\n", argv[1]);
    return 1;
  }
  TYup& grammar = KernelGrammar();
  auto tokens = grammar.Tokenize(*source);
  tokens->RemoveRule("COMM");
  auto tree = grammar.Parse(*tokens);
  if (!tree) {
    std::printf("syntax error at %zu\n", tokens->LastAcceptedOffset());
    return 1;
  }
  std::string out = ResultTreeText(*tree);
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

TDevCommandRegistration registration{
    {"parse", "parse FILE", "print the parse tree of a class source", RunParse}};

}  // namespace
}  // namespace lumov
