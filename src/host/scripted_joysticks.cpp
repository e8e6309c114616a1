/*
 * Turns input script events into the state of two pads, which Read hands out as a copy. Apply
 * changes the stored reading, so a stick position or held button lasts until a later event alters
 * it.
 */
#include "host/scripted_joysticks.h"

namespace lumov {

void TScriptedJoysticks::Apply(const TJoystickEvent& event) {
  if (event.joystick < 0 || event.joystick > 1) return;
  TPad& pad = pads_[static_cast<size_t>(event.joystick)];
  // Any event but an unplug makes the pad present, so a move needs no plug line before it.
  pad.present = event.kind != TJoystickEvent::kUnplug;
  switch (event.kind) {
    case TJoystickEvent::kMove:
      // Shifts the signed range up: -32768 becomes 0 and 32767 becomes 65535.
      pad.reading.x = static_cast<uint32_t>(event.x + 32768);
      pad.reading.y = static_cast<uint32_t>(event.y + 32768);
      break;
    case TJoystickEvent::kDown:
      // The mask keeps the shift within 32 bits; button 33 would set bit 1.
      pad.reading.buttons |= uint32_t{1} << (event.button & 31);
      break;
    case TJoystickEvent::kUp:
      pad.reading.buttons &= ~(uint32_t{1} << (event.button & 31));
      break;
    case TJoystickEvent::kUnplug:
      // A pad plugged in again starts at rest.
      pad.reading = TJoystickReading{32767, 32767, 32767, 0};
      break;
    case TJoystickEvent::kPlug:
    case TJoystickEvent::kNone:
      break;
  }
}

bool TScriptedJoysticks::Read(int32_t id, TJoystickReading& reading) {
  if (id < 0 || id > 1 || !pads_[static_cast<size_t>(id)].present) return false;
  reading = pads_[static_cast<size_t>(id)].reading;
  return true;
}

}  // namespace lumov
