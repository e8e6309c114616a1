// The errors of a source as the compiler finds them: every class of the
// source's project is compiled as the player compiles a page's classes (in
// passes, so that a class may build on another of the project), from the
// open documents' texts where the client has them, and the errors of the
// source and of the project's classes it builds on are answered with the
// compiler's own text at the compiler's own place. A character the kernel's
// code page lacks is an error of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/dev/lsp_workspace.h"

namespace lumov {

struct TSourceError {
  size_t offset = 0;  // in the kernel text
  size_t length = 0;
  std::string message;  // UTF-8
};

// Errors by host path, for the source and each class of its project that it
// builds on (an empty list for a class without errors).
std::map<std::string, std::vector<TSourceError>> CheckSource(TLspWorkspace& workspace,
                                                             const std::string& path);

}  // namespace lumov
