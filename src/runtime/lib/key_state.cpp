/*
 * Counts for each key code how many polls in a row found the key down; outside design mode a slot
 * is polled once until NewKeyFrame re-arms it, so repeated reads within a frame agree.
 */
#include "runtime/lib/key_state.h"

#include <array>
#include <cmath>

namespace lumov {

TKeyInput gKeyInput;

namespace {

struct TKeySlot {
  int32_t hold = 0;
  bool polled = false;
};
std::array<TKeySlot, 256> keys;

}  // namespace

int32_t PollKey(double key) {
  if (!gKeyInput.applicationActive && gKeyInput.keysOffWhenInactive) return 0;
  double t = std::trunc(key);
  // NaN and codes outside 0 ... 255 share slot 0; 65.9 reads slot 65.
  int32_t k = (t < 0 || t > 255 || std::isnan(t)) ? 0 : static_cast<int32_t>(t);
  TKeySlot& slot = keys[static_cast<size_t>(k)];
  if (gKeyInput.designMode || !slot.polled) {
    bool down = gKeyInput.keyDown && gKeyInput.keyDown(k);
    slot.hold = down ? slot.hold + 1 : 0;
    slot.polled = true;
  }
  return slot.hold;
}

void NewKeyFrame() {
  for (TKeySlot& slot : keys) slot.polled = false;
  if (gKeyInput.clearJoystickLatches) gKeyInput.clearJoystickLatches();
}

}  // namespace lumov
