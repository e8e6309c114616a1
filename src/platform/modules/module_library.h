// Loading module libraries (shared objects) confined to one folder tree.
// Paths are host paths (UTF-8).
#pragma once

#include <string>

namespace lumov {

// Whether path, with every symbolic link resolved, lies inside folder (also
// resolved). False when either does not exist.
bool IsInsideFolder(const std::string& path, const std::string& folder);

// Loads the shared library at path when it lies inside folder (as
// IsInsideFolder decides). Answers the library's handle, or nullptr with the
// reason in why. A library once loaded stays loaded: native methods bound from
// it may be called until the program ends.
void* LoadConfinedLibrary(const std::string& path, const std::string& folder, std::string& why);

// The address of an exported symbol, or nullptr.
void* LibraryExport(void* library, const char* name);

}  // namespace lumov
