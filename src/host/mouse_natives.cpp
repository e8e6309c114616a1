#include "host/mouse_natives.h"

#include "host/main_window.h"
#include "runtime/value.h"

namespace lumov {
namespace {

int32_t IntArg(TValue* receiver, int i) {
  return ValueToInt(*NativeArg(receiver, i));
}

// (ignored, x, y): the cursor to (x, y) of the game screen.
void MoveCursor(TValue* receiver, int32_t count, int32_t) {
  TMainWindow* window = MainWindow();
  if (count < 3 || !window) return;
  window->MoveCursor(IntArg(receiver, 2), IntArg(receiver, 3));
}

// (ignored, show): the arrow when show is true, no cursor when false.
void ShowCursor(TValue* receiver, int32_t count, int32_t) {
  TMainWindow* window = MainWindow();
  if (count < 2 || !window) return;
  window->ShowCursor(IntArg(receiver, 2) != 0);
}

// The cursor position on the game screen into $mouseX and $mouseY.
void RefreshXY(TValue*, int32_t count, int32_t) {
  TMainWindow* window = MainWindow();
  if (count < 1 || !window) return;
  window->RefreshMouseXY();
}

}  // namespace

const TNativeGroup& MouseManagerNatives() {
  static const TNativeGroup group = {
      {"MouseManager", "_n_moveCursor", MoveCursor},
      {"MouseManager", "_n_showCursor", ShowCursor},
      {"MouseManager", "_n_refreshXY", RefreshXY},
  };
  return group;
}

}  // namespace lumov
