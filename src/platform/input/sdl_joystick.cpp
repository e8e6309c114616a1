// SDL2 joysticks read as a position query: axes 0, 1 and 2 are x, y and z,
// moved from SDL's -32768..32767 onto 0..65535; a missing axis stands at the
// centre. Many pads report their direction pad as a hat rather than as axes:
// while the first hat is pressed and the x and y axes rest near the centre,
// the hat gives the position (full left, right, up or down).
#include <SDL.h>

#include <array>
#include <cstdlib>

#include "platform/input/joystick_source.h"

namespace lumov {
namespace {

constexpr uint32_t kCentre = 32767;
constexpr int kMaxSticks = 16;
// Axis values within this distance of rest count as centred for the hat.
constexpr int kRestZone = 8000;

uint32_t AxisPosition(SDL_Joystick* stick, int axis) {
  if (axis >= SDL_JoystickNumAxes(stick)) return kCentre;
  return static_cast<uint32_t>(static_cast<int32_t>(SDL_JoystickGetAxis(stick, axis)) + 32768);
}

class TSdlJoysticks : public TJoystickSource {
 public:
  ~TSdlJoysticks() override {
    for (SDL_Joystick*& s : sticks_) {
      if (s != nullptr) SDL_JoystickClose(s);
      s = nullptr;
    }
    if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  bool Read(int32_t id, TJoystickReading& reading) override {
    if (id < 0 || id >= kMaxSticks || !Start()) return false;
    SDL_JoystickUpdate();
    SDL_Joystick*& stick = sticks_[static_cast<size_t>(id)];
    if (stick != nullptr && !SDL_JoystickGetAttached(stick)) {
      SDL_JoystickClose(stick);
      stick = nullptr;
    }
    if (stick == nullptr) {
      if (id >= SDL_NumJoysticks()) return false;
      stick = SDL_JoystickOpen(id);
      if (stick == nullptr) return false;
    }
    TJoystickReading r;
    r.x = AxisPosition(stick, 0);
    r.y = AxisPosition(stick, 1);
    r.z = AxisPosition(stick, 2);
    if (SDL_JoystickNumHats(stick) > 0 &&
        std::abs(static_cast<int>(r.x) - static_cast<int>(kCentre)) < kRestZone &&
        std::abs(static_cast<int>(r.y) - static_cast<int>(kCentre)) < kRestZone) {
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
    reading = r;
    return true;
  }

 private:
  bool Start() {
    if (!started_ && !failed_) {
      started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
      failed_ = !started_;
    }
    return started_;
  }

  std::array<SDL_Joystick*, kMaxSticks> sticks_{};
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<TJoystickSource> MakeSdlJoystickSource() {
  return std::make_unique<TSdlJoysticks>();
}

}  // namespace lumov
