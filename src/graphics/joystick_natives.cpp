// The natives of JoyStick: two polled game controllers, 0 and 1 (any other
// number is taken by its lowest bit). Every native polls; a direction or
// button counter counts the polls in which it was found held, like getkey's
// hold counter. A controller that cannot be read leaves everything as it was,
// so its natives answer from the last reading of whichever was read last.
#include <array>

#include "graphics/graphics_natives.h"
#include "graphics/native_args.h"
#include "platform/core/kernel_context.h"
#include "runtime/lib/key_state.h"

namespace lumov {
namespace {

using namespace graphics_args;

enum TDirection { kLeft, kRight, kUp, kDown };

struct TStick {
  std::array<bool, 4> held{};
  std::array<int32_t, 4> counters{};
  std::array<int32_t, 32> buttons{};
  bool polled = false;
};

struct TJoysticks {
  TJoystickReading last;  // shared by both controllers
  // The calibration, shared too; widened by every reading beyond it.
  int32_t minX = 20000, maxX = 45000, minY = 20000, maxY = 45000;
  std::array<TStick, 2> sticks;
  TJoystickSource* source = nullptr;
};

TJoysticks& Joysticks() {
  return KernelValue<TJoysticks, TKernelSlot::kJoysticks>();
}

TJoystickSource& Source() {
  TJoystickSource* s = Joysticks().source;
  return s != nullptr ? *s : NoJoystickSource();
}

int32_t StickNumber(TValue* receiver, int32_t count, int32_t i) {
  return IntArg(receiver, count, i) & 1;
}

void Poll(int32_t j) {
  TJoysticks& js = Joysticks();
  TStick& stick = js.sticks[static_cast<size_t>(j)];
  stick.polled = true;
  TJoystickReading r;
  if (!Source().Read(j, r)) return;
  js.last = r;
  // Positions are 0..65535; kept as they are in 32 bits.
  const auto x = static_cast<int32_t>(r.x & 0xFFFF);
  const auto y = static_cast<int32_t>(r.y & 0xFFFF);
  if (x > js.maxX) js.maxX = x;
  if (x < js.minX) js.minX = x;
  if (y > js.maxY) js.maxY = y;
  if (y < js.minY) js.minY = y;
  const int32_t midX = (js.maxX + js.minX) / 2;
  const int32_t midY = (js.maxY + js.minY) / 2;
  stick.held[kLeft] = x < (midX + js.minX) / 2;
  stick.held[kRight] = x > (midX + js.maxX) / 2;
  stick.held[kUp] = y < (midY + js.minY) / 2;
  stick.held[kDown] = y > (midY + js.maxY) / 2;
}

int32_t Count(bool held, int32_t& counter) {
  counter = held ? counter + 1 : 0;
  return counter;
}

void GetX(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  Poll(StickNumber(receiver, count, 1));
  SetInt(*receiver, static_cast<int32_t>(Joysticks().last.x & 0xFFFF));
}

void GetY(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  Poll(StickNumber(receiver, count, 1));
  SetInt(*receiver, static_cast<int32_t>(Joysticks().last.y & 0xFFFF));
}

template <TDirection kWhich>
void Direction(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  const int32_t j = StickNumber(receiver, count, 1);
  Poll(j);
  TStick& stick = Joysticks().sticks[static_cast<size_t>(j)];
  SetInt(*receiver, Count(stick.held[kWhich], stick.counters[kWhich]));
}

// _n_getButtons(button, joystick): the button number taken modulo 32.
void GetButtons(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  const int32_t b = IntArg(receiver, count, 1) & 31;
  const int32_t j = StickNumber(receiver, count, 2);
  Poll(j);
  const bool held = (Joysticks().last.buttons >> b) & 1;
  SetInt(*receiver, Count(held, Joysticks().sticks[static_cast<size_t>(j)].buttons[b]));
}

void ClearLatches() {
  for (TStick& s : Joysticks().sticks) s.polled = false;
}

}  // namespace

void SetJoystickSource(TJoystickSource* source) {
  Joysticks().source = source;
}

void ResetJoysticks() {
  TJoystickSource* source = Joysticks().source;
  Joysticks() = TJoysticks{};
  Joysticks().source = source;
}

bool JoystickPolled(int32_t joystick) {
  return Joysticks().sticks[joystick & 1].polled;
}

void InstallJoystickLatchClearing() {
  KeyInput().clearJoystickLatches = ClearLatches;
}

const TNativeGroup& JoystickNatives() {
  static const TNativeGroup group = {
      {"JoyStick", "_n_getX", GetX},
      {"JoyStick", "_n_getY", GetY},
      {"JoyStick", "_n_left", Direction<kLeft>},
      {"JoyStick", "_n_right", Direction<kRight>},
      {"JoyStick", "_n_up", Direction<kUp>},
      {"JoyStick", "_n_down", Direction<kDown>},
      {"JoyStick", "_n_getButtons", GetButtons},
  };
  return group;
}

}  // namespace lumov
