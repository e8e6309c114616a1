/*
 * Answers whether a virtual key is held by translating its code to SDL scancodes and looking those
 * up in SDL's keyboard array. The translation table is built once, on the first keyboard query,
 * and is only read afterwards. Mouse buttons bypass the table and come from SDL's mouse button
 * mask. Nothing here pumps events, so an answer is as fresh as the caller's last pump.
 */
#include <SDL.h>

#include <array>

#include "platform/input/virtual_keys.h"

namespace lumov {
namespace {

// Up to two scancodes per virtual key (the left and right Shift, Ctrl and
// Alt keys; Enter on the main block and the keypad).
struct TKeyMap {
  std::array<std::array<SDL_Scancode, 2>, 256> codes{};

  TKeyMap() {
    for (auto& c : codes) c = {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN};
    Set(0x08, SDL_SCANCODE_BACKSPACE);
    Set(0x09, SDL_SCANCODE_TAB);
    Set(0x0D, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER);
    Set(0x10, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
    Set(0x11, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
    Set(0x12, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
    Set(0x13, SDL_SCANCODE_PAUSE);
    Set(0x14, SDL_SCANCODE_CAPSLOCK);
    Set(0x1B, SDL_SCANCODE_ESCAPE);
    Set(0x20, SDL_SCANCODE_SPACE);
    Set(0x21, SDL_SCANCODE_PAGEUP);
    Set(0x22, SDL_SCANCODE_PAGEDOWN);
    Set(0x23, SDL_SCANCODE_END);
    Set(0x24, SDL_SCANCODE_HOME);
    Set(0x25, SDL_SCANCODE_LEFT);
    Set(0x26, SDL_SCANCODE_UP);
    Set(0x27, SDL_SCANCODE_RIGHT);
    Set(0x28, SDL_SCANCODE_DOWN);
    Set(0x2C, SDL_SCANCODE_PRINTSCREEN);
    Set(0x2D, SDL_SCANCODE_INSERT);
    Set(0x2E, SDL_SCANCODE_DELETE);
    Set(0x30, SDL_SCANCODE_0);
    // SDL numbers its digit scancodes 1 to 9 and then 0, so 0 is set apart and the loop starts at
    // 1: i = 1 gives code 0x31 SDL_SCANCODE_1.
    for (int i = 1; i <= 9; ++i) Set(0x30 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i - 1));
    for (int i = 0; i < 26; ++i) Set(0x41 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i));
    Set(0x60, SDL_SCANCODE_KP_0);
    for (int i = 1; i <= 9; ++i) {
      Set(0x60 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i - 1));
    }
    Set(0x6A, SDL_SCANCODE_KP_MULTIPLY);
    Set(0x6B, SDL_SCANCODE_KP_PLUS);
    Set(0x6D, SDL_SCANCODE_KP_MINUS);
    Set(0x6E, SDL_SCANCODE_KP_PERIOD);
    Set(0x6F, SDL_SCANCODE_KP_DIVIDE);
    for (int i = 0; i < 12; ++i) Set(0x70 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i));
    Set(0x90, SDL_SCANCODE_NUMLOCKCLEAR);
    Set(0x91, SDL_SCANCODE_SCROLLLOCK);
    // These codes tell the sides apart: 0xA0 answers to the left Shift alone, while 0x10 above
    // answers to either.
    Set(0xA0, SDL_SCANCODE_LSHIFT);
    Set(0xA1, SDL_SCANCODE_RSHIFT);
    Set(0xA2, SDL_SCANCODE_LCTRL);
    Set(0xA3, SDL_SCANCODE_RCTRL);
    Set(0xA4, SDL_SCANCODE_LALT);
    Set(0xA5, SDL_SCANCODE_RALT);
    Set(0xBA, SDL_SCANCODE_SEMICOLON);
    Set(0xBB, SDL_SCANCODE_EQUALS);
    Set(0xBC, SDL_SCANCODE_COMMA);
    Set(0xBD, SDL_SCANCODE_MINUS);
    Set(0xBE, SDL_SCANCODE_PERIOD);
    Set(0xBF, SDL_SCANCODE_SLASH);
    Set(0xC0, SDL_SCANCODE_GRAVE);
    Set(0xDB, SDL_SCANCODE_LEFTBRACKET);
    Set(0xDC, SDL_SCANCODE_BACKSLASH);
    Set(0xDD, SDL_SCANCODE_RIGHTBRACKET);
    Set(0xDE, SDL_SCANCODE_APOSTROPHE);
  }

  // Replaces both entries of vk, so a second call for the same code drops the first pair. vk must
  // lie in 0..255, as the index is not checked.
  void Set(int vk, SDL_Scancode a, SDL_Scancode b = SDL_SCANCODE_UNKNOWN) {
    codes[static_cast<size_t>(vk)] = {a, b};
  }
};

const TKeyMap& KeyMap() {
  static const TKeyMap map;
  return map;
}

}  // namespace

bool SdlVirtualKeyDown(int32_t virtualKey) {
  // The table has 256 rows, so this test must come before the lookup below.
  if (virtualKey < 0 || virtualKey > 255) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  switch (virtualKey) {
    case 0x01:
      return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    case 0x02:
      return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0;
    case 0x04:
      return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_MMASK) != 0;
    default:
      break;
  }
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (state == nullptr) return false;
  for (SDL_Scancode code : KeyMap().codes[static_cast<size_t>(virtualKey)]) {
    // Unused slots hold SDL_SCANCODE_UNKNOWN and are skipped, so an unmapped code falls through to
    // false. The count test keeps the index inside SDL's array.
    if (code != SDL_SCANCODE_UNKNOWN && code < count && state[code] != 0) return true;
  }
  return false;
}

}  // namespace lumov
