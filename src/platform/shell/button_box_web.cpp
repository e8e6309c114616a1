// The button box in the browser: the page's own modal dialogs, which block
// the script until answered, so the caller waits as on the desktop without
// unwinding its stack. One button is an alert; more are a confirm whose OK
// is the default button (else the first) and whose Cancel is the escape
// button (else the last). The button texts are listed in the message.
#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/shell/button_box.h"

namespace lumov {

int ShowButtonBox(std::string_view caption, std::string_view message,
                  const std::vector<std::string>& buttons, int defaultButton, int escapeButton) {
  std::vector<int> shown;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i].empty()) shown.push_back(static_cast<int>(i) + 1);
  }
  if (shown.empty()) return -1;
  std::string text = std::string(caption) + "\n\n" + std::string(message);
  if (shown.size() == 1) {
    EM_ASM({ alert(UTF8ToString($0)); }, text.c_str());
    return shown.front();
  }
  auto isShown = [&](int number) {
    return std::find(shown.begin(), shown.end(), number) != shown.end();
  };
  int ok = isShown(defaultButton) ? defaultButton : shown.front();
  int cancel = isShown(escapeButton) ? escapeButton : shown.back();
  text += "\n\n[OK] " + buttons[static_cast<size_t>(ok - 1)] + "   [Cancel] " +
          buttons[static_cast<size_t>(cancel - 1)];
  int accepted = EM_ASM_INT({ return confirm(UTF8ToString($0)) ? 1 : 0; }, text.c_str());
  return accepted ? ok : cancel;
}

}  // namespace lumov
