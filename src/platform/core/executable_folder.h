// The folder of the running executable: the home folder when none is given.
#pragma once

#include <string>

namespace lumov {

// A host path; "." when it cannot be found.
std::string ExecutableFolder();

}  // namespace lumov
