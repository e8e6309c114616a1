// lumov-dev lsp [--home DIR]: a language server for .lumov sources on
// standard input and output. The kernel library is the one below the home
// folder (the program's own folder unless --home or the client's
// initializationOptions.home names another). Standard output carries only
// the protocol: whatever else the kernel prints goes to standard error.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/dev/dev_command.h"
#include "app/dev/dev_output.h"
#include "app/dev/lsp_server.h"
#include "app/dev/lsp_transport.h"

namespace lumov {
namespace {

int RunLsp(int argc, char** argv) {
  std::string home;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) {
      home = argv[++i];
    } else {
      std::fprintf(stderr, "usage: lumov-dev lsp [--home DIR]\n");
      return 1;
    }
  }
  std::fflush(stdout);
  int protocolOut = ::dup(STDOUT_FILENO);
  if (protocolOut < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::perror("lumov-dev lsp");
    return 1;
  }
  SplitConsoleOutput(false);
  TLspTransport transport(STDIN_FILENO, protocolOut);
  transport.Start();
  TLspServer server(transport, home);
  int status = server.Run();
  std::fflush(stdout);
  std::fflush(stderr);
  // The reader thread may still wait on input: end without unwinding it.
  std::_Exit(status);
}

TDevCommandRegistration registration{{"lsp", "lsp [--home DIR]",
                                      "a language server for .lumov files on standard input/output",
                                      RunLsp}};

}  // namespace
}  // namespace lumov
