// Runs one of the system's own programs (lumov-dev beside the player) and
// waits for it: no shell, the arguments as they are, standard input from
// /dev/null.
#pragma once

#include <string>
#include <vector>

namespace lumov {

// The program's exit status, or -1 when it could not be started or was
// killed.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& args);

}  // namespace lumov
