#include "runtime/lib/key_state.h"

#include <array>
#include <cmath>

namespace lumov {

int32_t PollKey(double key) {
  TKeyInput& input = KeyInput();
  if (!input.applicationActive && input.keysOffWhenInactive) return 0;
  double t = std::trunc(key);
  int32_t k = (t < 0 || t > 255 || std::isnan(t)) ? 0 : static_cast<int32_t>(t);
  TKeySlot& slot = input.keys[static_cast<size_t>(k)];
  if (input.designMode || !slot.polled) {
    bool down = input.keyDown && input.keyDown(k);
    slot.hold = down ? slot.hold + 1 : 0;
    slot.polled = true;
  }
  return slot.hold;
}

void NewKeyFrame() {
  TKeyInput& input = KeyInput();
  for (TKeySlot& slot : input.keys) slot.polled = false;
  if (input.clearJoystickLatches) input.clearJoystickLatches();
}

}  // namespace lumov
