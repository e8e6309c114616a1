// Keyboard state as scripts read it with getkey. The host's display latches
// presses and keeps the per-frame hold counters (TKernelHost::KeyHold); the
// kernel keeps whether keys read at all: the application state and the
// project's switch, and design mode, in which every poll counts.
#pragma once

#include <cstdint>

#include "platform/core/kernel_context.h"

namespace lumov {

struct TKeyInput {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kKeyInput;
  void (*clearJoystickLatches)() = nullptr;
  bool applicationActive = true;
  bool keysOffWhenInactive = true;  // until a project sets deactivation_disablekey
  bool designMode = false;
};
inline TKeyInput& KeyInput() {
  return KernelPart<TKeyInput>();
}

// The hold counter of key k after polling it (once per frame unless in design
// mode); 0 while the application is inactive and keys are off then.
int32_t PollKey(double key);
// Starts the next frame of polls (and clears the joysticks' latches).
void NewKeyFrame();

}  // namespace lumov
