// lumov: the player and host of Lumov games.
#include <cstdio>
#include <string>

#include "app/player_options.h"
#include "host/console_output.h"
#include "host/log_output.h"
#include "runtime/console_port.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = lumov::ParsePlayerOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "lumov: %s\n%s", error.c_str(), lumov::kPlayerUsage);
    return 1;
  }
  if (options->help) {
    std::fputs(lumov::kPlayerUsage, stdout);
    return 0;
  }
  if (!options->logPath.empty()) {
    if (!lumov::OpenLogOutput(options->logPath, error)) {
      std::fprintf(stderr, "lumov: %s\n", error.c_str());
      return 1;
    }
  }
  lumov::InstallConsoleOutput();
  lumov::ConsolePrint("Welcome to Lumov System Ver 1.22");
  lumov::CloseLogOutput();
  return 0;
}
