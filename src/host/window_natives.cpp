#include "host/window_natives.h"

#include "host/main_window.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

int32_t IntArg(TValue* receiver, int i) {
  return ValueToInt(*NativeArg(receiver, i));
}

// width, height, resizable: the screen size follows the window when resizable.
void SetSize(TValue* receiver, int32_t count, int32_t) {
  TMainWindow* window = MainWindow();
  if (count < 3 || !window) return;
  window->SetSize(IntArg(receiver, 1), IntArg(receiver, 2), IntArg(receiver, 3) != 0);
}

void SetPos(TValue* receiver, int32_t count, int32_t) {
  TMainWindow* window = MainWindow();
  if (count < 2 || !window) return;
  window->SetPos(IntArg(receiver, 1), IntArg(receiver, 2));
}

// 1, 2, 3: drawing method A, B, C; other values are ignored.
void SetDrawMode(TValue* receiver, int32_t count, int32_t) {
  TMainWindow* window = MainWindow();
  if (count < 1 || !window) return;
  window->SetDrawMode(IntArg(receiver, 1));
}

}  // namespace

const TNativeGroup& WindowNatives() {
  static const TNativeGroup group = {
      {"Window", "_n_setSize", SetSize},
      {"Window", "_n_setPos", SetPos},
      {"Window", "_n_setDrawMode", SetDrawMode},
  };
  return group;
}

}  // namespace lumov
