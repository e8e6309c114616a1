// Game controllers played by an input script: two joysticks whose stick and
// buttons the script's joystick lines set. They read like pads of the game
// controller layer: the stick's -32768..32767 on the 0..65535 scale, z at
// the centre.
#pragma once

#include <array>

#include "host/input_script.h"
#include "platform/input/joystick_source.h"

namespace lumov {

class TScriptedJoysticks final : public TJoystickSource {
 public:
  void Apply(const TJoystickEvent& event);
  bool Read(int32_t id, TJoystickReading& reading) override;

 private:
  struct TPad {
    bool present = false;
    TJoystickReading reading{32767, 32767, 32767, 0};
  };
  std::array<TPad, 2> pads_;
};

}  // namespace lumov
