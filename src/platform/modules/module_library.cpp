#include "platform/modules/module_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <memory>

namespace lumov {
namespace {

// The path with every link resolved; empty when it does not exist.
std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  std::string realPath = RealPath(path);
  std::string realFolder = RealPath(folder);
  if (realPath.empty() || realFolder.empty()) return false;
  if (realFolder.back() != '/') realFolder += '/';
  return realPath.size() > realFolder.size() &&
         realPath.compare(0, realFolder.size(), realFolder) == 0;
}

void* LoadConfinedLibrary(const std::string& path, const std::string& folder, std::string& why) {
  if (!IsInsideFolder(path, folder)) {
    why = RealPath(path).empty() ? "not found" : "outside the modules folder";
    return nullptr;
  }
  // Loaded by its resolved path, so the file checked is the file loaded.
  void* library = dlopen(RealPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    why = error ? error : "cannot be loaded";
  }
  return library;
}

void* LibraryExport(void* library, const char* name) {
  if (!library) return nullptr;
  dlerror();
  return dlsym(library, name);
}

}  // namespace lumov
