// Keyboard state as scripts read it with getkey: per virtual-key code a hold
// counter and a polled-this-frame flag. The platform's asynchronous key query
// and the application state are set by the host.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/kernel_context.h"

namespace lumov {

struct TKeySlot {
  int32_t hold = 0;
  bool polled = false;
};

struct TKeyInput {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kKeyInput;
  bool (*keyDown)(int32_t virtualKey) = nullptr;  // unset: every key is up
  void (*clearJoystickLatches)() = nullptr;
  bool applicationActive = true;
  bool keysOffWhenInactive = true;  // until a project sets deactivation_disablekey
  bool designMode = false;
  std::array<TKeySlot, 256> keys{};
};
inline TKeyInput& KeyInput() {
  return KernelPart<TKeyInput>();
}

// The hold counter of key k after polling it (once per frame unless in design
// mode); 0 while the application is inactive and keys are off then.
int32_t PollKey(double key);
// Clears the polled flags (and the joysticks' per-frame latches).
void NewKeyFrame();

}  // namespace lumov
