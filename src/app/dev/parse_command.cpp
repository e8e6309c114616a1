// lumov-dev parse FILE: the result tree of a class source on one line, or
// FILE:LINE:COLUMN: syntax error (at the token accepted last) on standard
// error and exit 1.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/dev/dev_command.h"
#include "app/dev/dev_output.h"
#include "frontend/error_report.h"
#include "frontend/grammar_component.h"
#include "platform/fs/host_fs.h"

namespace lumov {
namespace {

int RunParse(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: lumov-dev parse FILE\n");
    return 1;
  }
  // The source is read as the compiler reads it (lines joined with CR LF),
  // so that both give the same position for one error.
  std::string path =
      KernelPathFromHost(std::filesystem::absolute(argv[1]).lexically_normal().string());
  const auto source = FileExists(path) ? ReadTextLines(path) : std::nullopt;
  if (!source) {
    std::fprintf(stderr, "lumov-dev parse: cannot read %s\n", argv[1]);
    return 1;
  }
  TYup& grammar = KernelGrammar();
  auto tokens = grammar.Tokenize(*source);
  tokens->RemoveRule("COMM");
  auto tree = grammar.Parse(*tokens);
  if (!tree) {
    TTraceList at{{path, static_cast<int32_t>(tokens->LastAcceptedOffset()), "", ""}};
    WriteKernelLine(stderr, FormatErrorReport("syntax error", at));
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
