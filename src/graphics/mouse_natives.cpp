// The natives of MouseManager: the system cursor, through the host window's
// host (TKernelHost).
#include "graphics/graphics_natives.h"
#include "graphics/native_args.h"
#include "resources/tree/resource.h"
#include "runtime/vm/kernel_host.h"

namespace lumov {
namespace {

using namespace graphics_args;

void SetGlobal(std::string_view name, int32_t value) {
  TResource* root = RootResource();
  TResource* global = root != nullptr ? root->Lookup(name) : nullptr;
  if (TValue* cell = global != nullptr ? global->ValueRef() : nullptr) SetInt(*cell, value);
}

// _n_moveCursor(ignored, x, y)
void MoveCursor(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  KernelHost().MoveCursor(IntArg(receiver, count, 2), IntArg(receiver, count, 3));
}

// _n_showCursor(ignored, show)
void ShowCursor(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  KernelHost().ShowCursor(BoolArg(receiver, count, 2));
}

// _n_refreshXY(any): the cursor position on the game screen into $mouseX and
// $mouseY.
void RefreshXY(TValue*, int32_t count, int32_t) {
  if (count < 1) return;
  int32_t x = 0, y = 0;
  if (!KernelHost().CursorPosition(&x, &y)) return;
  SetGlobal("$mouseX", x);
  SetGlobal("$mouseY", y);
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
