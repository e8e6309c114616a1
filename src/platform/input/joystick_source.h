// Game controllers as the kernel polls them: one reading per query, with the
// x, y and z positions on the scale 0..65535 (centre 32767) and a mask of up
// to 32 buttons. A query of a joystick that is not there fails and leaves the
// reading untouched.
#pragma once

#include <cstdint>
#include <memory>

namespace lumov {

struct TJoystickReading {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
  uint32_t buttons = 0;  // bit i: button i held
  friend bool operator==(const TJoystickReading&, const TJoystickReading&) = default;
};

class TJoystickSource {
 public:
  virtual ~TJoystickSource() = default;
  // Reads joystick number id (0, 1 ...); false when it cannot be read.
  virtual bool Read(int32_t id, TJoystickReading& reading) = 0;
};

// Headless runs and machines without controllers: every query fails.
TJoystickSource& NoJoystickSource();

// The host's controllers through SDL2. The joystick subsystem is started on
// the first query; controllers plugged in later are found, and one that is
// pulled out fails its queries until it is back.
std::unique_ptr<TJoystickSource> MakeSdlJoystickSource();

}  // namespace lumov
