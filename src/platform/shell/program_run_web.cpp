#include "platform/shell/program_run.h"

namespace lumov {

// A page cannot start programs of the computer it runs on.
int RunProgramAndWait(const std::string&, const std::vector<std::string>&) {
  return -1;
}

}  // namespace lumov
