// Keyboard state as scripts read it with getkey: per virtual-key code a hold
// counter and a polled-this-frame flag. The platform's asynchronous key query
// and the application state are set by the host.
#pragma once

#include <cstdint>

namespace lumov {

struct TKeyInput {
  bool (*keyDown)(int32_t virtualKey) = nullptr;  // unset: every key is up
  void (*clearJoystickLatches)() = nullptr;
  bool applicationActive = true;
  bool keysOffWhenInactive = true;  // until a project sets deactivation_disablekey
  bool designMode = false;
};
extern TKeyInput gKeyInput;

// The hold counter of key k after polling it (once per frame unless in design
// mode); 0 while the application is inactive and keys are off then.
int32_t PollKey(double key);
// Clears the polled flags (and the joysticks' per-frame latches).
void NewKeyFrame();

}  // namespace lumov
