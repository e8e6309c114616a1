// Sub-commands of lumov-dev. Each file in app/dev defines one command and
// registers it with a static TDevCommandRegistration:
//
//   static int RunLex(int argc, char** argv);   // argv[0] is the command name
//   static TDevCommandRegistration reg{{"lex", "lex FILE", "print the tokens", RunLex}};
#pragma once

#include <vector>

namespace lumov {

struct TDevCommand {
  const char* name;
  const char* usage;    // the command line after "lumov-dev"
  const char* summary;  // one line for --help
  int (*run)(int argc, char** argv);
};

std::vector<TDevCommand>& DevCommands();

struct TDevCommandRegistration {
  explicit TDevCommandRegistration(const TDevCommand& command) { DevCommands().push_back(command); }
};

}  // namespace lumov
