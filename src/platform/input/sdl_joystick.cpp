// SDL2 controllers read as a position query. A device SDL knows as a game
// controller (its built-in mapping database, and mappings given in the
// environment variable SDL_GAMECONTROLLERCONFIG) reads through that layer, so
// every common pad means the same: the left stick, or the direction pad while
// the stick rests, gives x and y; the triggers give z (left pulls towards 0,
// right towards 65535); buttons A, B, X, Y are buttons 0 to 3, then Back,
// Guide, Start, the stick clicks and the shoulders as 4 to 10.
//
// Any other joystick reads raw: axes 0, 1 and 2 are x, y and z, moved from
// SDL's -32768..32767 onto 0..65535 (a missing axis stands at the centre),
// the first hat stands in for the axes while they rest, buttons as numbered.
#include <SDL.h>

#include <array>
#include <cstdlib>

#include "platform/input/joystick_source.h"

namespace lumov {
namespace {

constexpr uint32_t kCentre = 32767;
constexpr int kMaxSticks = 16;
// Axis values within this distance of rest count as centred.
constexpr int kRestZone = 8000;

uint32_t FromSdl(int32_t axis) {
  return static_cast<uint32_t>(axis + 32768);
}

bool Resting(const TJoystickReading& r) {
  return std::abs(static_cast<int>(r.x) - static_cast<int>(kCentre)) < kRestZone &&
         std::abs(static_cast<int>(r.y) - static_cast<int>(kCentre)) < kRestZone;
}

TJoystickReading ReadController(SDL_GameController* pad) {
  TJoystickReading r;
  r.x = FromSdl(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
  r.y = FromSdl(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
  // Triggers run 0..32767 each.
  int32_t z = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) -
              SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  r.z = static_cast<uint32_t>(kCentre + z / 2 + (z > 0 ? 1 : 0));
  if (Resting(r)) {
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) r.x = 0;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) r.x = 65535;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) r.y = 0;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) r.y = 65535;
  }
  for (int b = SDL_CONTROLLER_BUTTON_A; b <= SDL_CONTROLLER_BUTTON_RIGHTSHOULDER; ++b) {
    if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) {
      r.buttons |= uint32_t{1} << b;
    }
  }
  return r;
}

uint32_t RawAxis(SDL_Joystick* stick, int axis) {
  if (axis >= SDL_JoystickNumAxes(stick)) return kCentre;
  return FromSdl(SDL_JoystickGetAxis(stick, axis));
}

TJoystickReading ReadRaw(SDL_Joystick* stick) {
  TJoystickReading r;
  r.x = RawAxis(stick, 0);
  r.y = RawAxis(stick, 1);
  r.z = RawAxis(stick, 2);
  if (SDL_JoystickNumHats(stick) > 0 && Resting(r)) {
    const Uint8 hat = SDL_JoystickGetHat(stick, 0);
    if (hat & SDL_HAT_LEFT) r.x = 0;
    if (hat & SDL_HAT_RIGHT) r.x = 65535;
    if (hat & SDL_HAT_UP) r.y = 0;
    if (hat & SDL_HAT_DOWN) r.y = 65535;
  }
  const int buttons = SDL_JoystickNumButtons(stick);
  for (int b = 0; b < buttons && b < 32; ++b) {
    if (SDL_JoystickGetButton(stick, b)) r.buttons |= uint32_t{1} << b;
  }
  return r;
}

struct TDevice {
  SDL_GameController* pad = nullptr;
  SDL_Joystick* stick = nullptr;  // the pad's own, or a raw one
  void Close() {
    if (pad != nullptr) {
      SDL_GameControllerClose(pad);
    } else if (stick != nullptr) {
      SDL_JoystickClose(stick);
    }
    pad = nullptr;
    stick = nullptr;
  }
};

class TSdlJoysticks : public TJoystickSource {
 public:
  ~TSdlJoysticks() override {
    for (TDevice& d : devices_) d.Close();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
  }

  bool Read(int32_t id, TJoystickReading& reading) override {
    if (id < 0 || id >= kMaxSticks || !Start()) return false;
    // Device arrivals and removals are learnt from SDL's event queue.
    SDL_PumpEvents();
    SDL_GameControllerUpdate();
    TDevice& device = devices_[static_cast<size_t>(id)];
    if (device.stick != nullptr && !SDL_JoystickGetAttached(device.stick)) device.Close();
    if (device.stick == nullptr) {
      if (id >= SDL_NumJoysticks()) return false;
      if (SDL_IsGameController(id)) {
        device.pad = SDL_GameControllerOpen(id);
        if (device.pad != nullptr) device.stick = SDL_GameControllerGetJoystick(device.pad);
      } else {
        device.stick = SDL_JoystickOpen(id);
      }
      if (device.stick == nullptr) return false;
    }
    reading = device.pad != nullptr ? ReadController(device.pad) : ReadRaw(device.stick);
    return true;
  }

 private:
  bool Start() {
    if (!started_ && !failed_) {
      started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0;
      failed_ = !started_;
    }
    return started_;
  }

  std::array<TDevice, kMaxSticks> devices_{};
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<TJoystickSource> MakeSdlJoystickSource() {
  return std::make_unique<TSdlJoysticks>();
}

}  // namespace lumov
