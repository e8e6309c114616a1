// Opening an address in the browser: a new tab of the browser the game plays
// in. The address is checked as on the desktop and handed to window.open as a
// string argument, never as script text.
#include <emscripten.h>

#include <string>

#include "platform/shell/browser_address.h"
#include "platform/shell/shell_open.h"

namespace lumov {

bool OpenInBrowser(std::string_view address) {
  if (!IsOpenableAddress(address)) return false;
  std::string text(address);
  int opened = EM_ASM_INT(
      {
        var w = window.open(UTF8ToString($0), '_blank', 'noopener');
        return w ? 1 : 0;
      },
      text.c_str());
  // With noopener the browser answers null also when it opened the tab.
  (void)opened;
  return true;
}

// The browser has no editor to start.
bool OpenInEditor(std::string_view, int) {
  return false;
}

}  // namespace lumov
