// Runs the built lumov / lumov-dev binaries and captures what they print.
#pragma once

#include <string>
#include <vector>

#include "support/display_turn.h"

namespace lumov::testing {

struct TCommandResult {
  int exitCode = -1;  // 128 + signal number when the program was killed
  std::string out;
  std::string err;
};

// Runs program with args (no shell); stdin reads from stdinText.
TCommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                          const std::string& stdinText = "");

inline TCommandResult RunLumov(const std::vector<std::string>& args) {
  return RunCommand(LUMOV_BIN, args);
}
inline TCommandResult RunLumovDev(const std::vector<std::string>& args) {
  return RunCommand(LUMOV_DEV_BIN, args);
}

// A fresh, empty folder below the build folder, removed at process exit.
std::string MakeScratchDir(const std::string& name);

// Writes bytes to a file, creating parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

inline std::string Fixture(const std::string& relative) {
  return std::string(LUMOV_FIXTURES) + "/" + relative;
}

}  // namespace lumov::testing
