/*
 * Gates and range-checks key polls before the kernel host answers them, and passes frame starts on
 * to it.
 */
#include "runtime/lib/key_state.h"

#include <cmath>

#include "runtime/vm/kernel_host.h"

namespace lumov {

int32_t PollKey(double key) {
  TKeyInput& input = KeyInput();
  if (!input.applicationActive && input.keysOffWhenInactive) return 0;
  double t = std::trunc(key);
  // Truncated first, 255.9 still polls key 255 and -0.5 key 0; NaN must be caught before the cast,
  // which is undefined for it.
  int32_t k = (t < 0 || t > 255 || std::isnan(t)) ? 0 : static_cast<int32_t>(t);
  return KernelHost().KeyHold(k, input.designMode);
}

void NewKeyFrame() {
  KernelHost().NewKeyFrame();
  if (KeyInput().clearJoystickLatches) KeyInput().clearJoystickLatches();
}

}  // namespace lumov
