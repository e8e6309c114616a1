// Module libraries in the browser: a page cannot load native code, so every
// module is refused with a reason that says so.
#include "platform/modules/module_library.h"

namespace lumov {

bool IsInsideFolder(const std::string& /*path*/, const std::string& /*folder*/) {
  return false;
}

void* LoadConfinedLibrary(const std::string& /*path*/, const std::string& /*folder*/,
                          std::string& why) {
  why = "plug-in modules are not available in the web player";
  return nullptr;
}

void* LibraryExport(void* /*library*/, const char* /*name*/) {
  return nullptr;
}

}  // namespace lumov
