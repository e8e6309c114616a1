// lumov-dev: developer tools over the kernel libraries.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/dev/dev_command.h"
#include "app/out_of_memory_exit.h"
#include "platform/fonts/text_render.h"
#include "runtime/vm/script_heap.h"

namespace lumov {

// The list is built on the first call, so code that runs during static initialisation already
// finds it ready. Callers get the shared list itself and can add to it.
std::vector<TDevCommand>& DevCommands() {
  static std::vector<TDevCommand> commands;
  return commands;
}

}  // namespace lumov

static void PrintUsage(FILE* out) {
  std::fprintf(out, "Usage: lumov-dev COMMAND [ARGS...]\nDeveloper tools of the Lumov kernel.\n\n");
  // `auto` makes a copy, so sorting for display leaves the shared list in its own order.
  auto commands = lumov::DevCommands();
  std::sort(commands.begin(), commands.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const auto& c : commands) std::fprintf(out, "  %-40s %s\n", c.usage, c.summary);
  std::fprintf(out, "  %-40s %s\n", "--help", "show this text");
}

namespace {

int Main(int argc, char** argv);

}  // namespace

// A failed allocation that nothing below answered ends the program with a
// clear message and exit code 1.
int main(int argc, char** argv) {
  // The lambda captures nothing, as the installer takes a plain function pointer; the program's
  // name is therefore fixed inside it.
  lumov::InstallOutOfMemoryTerminate([] { lumov::TerminateOnOutOfMemory("lumov-dev"); });
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    return lumov::OutOfMemoryExit("lumov-dev");
  }
}

namespace {

int Main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 1;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  // Comes after the help text, which needs no script heap, and before any command runs.
  if (!lumov::ReserveScriptHeap()) {
    std::fputs(lumov::kHeapReserveFailure, stderr);
    return 1;
  }
  for (const auto& c : lumov::DevCommands()) {
    if (std::strcmp(c.name, argv[1]) != 0) continue;
    // The command sees its own name as argv[0]: `lumov-dev export-web DIR` arrives with a count of
    // 2 and "export-web" first.
    int status = c.run(argc - 1, argv + 1);
    lumov::CloseFonts();  // the fonts a command's scripts drew with
    return status;
  }
  std::fprintf(stderr, "lumov-dev: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 1;
}

}  // namespace
