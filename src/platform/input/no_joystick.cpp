/*
 * Supplies one shared joystick source without state, whose queries all fail without touching the
 * caller's reading.
 */
#include "platform/input/joystick_source.h"

namespace lumov {
namespace {

class TNoJoystick : public TJoystickSource {
 public:
  bool Read(int32_t, TJoystickReading&) override { return false; }
};

}  // namespace

TJoystickSource& NoJoystickSource() {
  static TNoJoystick none;
  return none;
}

}  // namespace lumov
