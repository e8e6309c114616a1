// Keys by Windows virtual-key code, the numbers scripts pass to getkey: the
// codes themselves, their names (for scripted input), and the mapping from the
// window system's physical key codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumov {

inline constexpr int32_t kVkLButton = 0x01;
inline constexpr int32_t kVkRButton = 0x02;
inline constexpr int32_t kVkMButton = 0x04;
inline constexpr int32_t kVkBack = 0x08;
inline constexpr int32_t kVkTab = 0x09;
inline constexpr int32_t kVkReturn = 0x0D;
inline constexpr int32_t kVkShift = 0x10;
inline constexpr int32_t kVkControl = 0x11;
inline constexpr int32_t kVkMenu = 0x12;  // Alt
inline constexpr int32_t kVkPause = 0x13;
inline constexpr int32_t kVkCapital = 0x14;
inline constexpr int32_t kVkEscape = 0x1B;
inline constexpr int32_t kVkSpace = 0x20;
inline constexpr int32_t kVkPrior = 0x21;  // Page Up
inline constexpr int32_t kVkNext = 0x22;   // Page Down
inline constexpr int32_t kVkEnd = 0x23;
inline constexpr int32_t kVkHome = 0x24;
inline constexpr int32_t kVkLeft = 0x25;
inline constexpr int32_t kVkUp = 0x26;
inline constexpr int32_t kVkRight = 0x27;
inline constexpr int32_t kVkDown = 0x28;
inline constexpr int32_t kVkSnapshot = 0x2C;
inline constexpr int32_t kVkInsert = 0x2D;
inline constexpr int32_t kVkDelete = 0x2E;
inline constexpr int32_t kVk0 = 0x30;  // '0' .. '9' are 0x30 .. 0x39
inline constexpr int32_t kVkA = 0x41;  // 'A' .. 'Z' are 0x41 .. 0x5A
inline constexpr int32_t kVkLWin = 0x5B;
inline constexpr int32_t kVkRWin = 0x5C;
inline constexpr int32_t kVkApps = 0x5D;
inline constexpr int32_t kVkNumpad0 = 0x60;  // .. 0x69
inline constexpr int32_t kVkMultiply = 0x6A;
inline constexpr int32_t kVkAdd = 0x6B;
inline constexpr int32_t kVkSubtract = 0x6D;
inline constexpr int32_t kVkDecimal = 0x6E;
inline constexpr int32_t kVkDivide = 0x6F;
inline constexpr int32_t kVkF1 = 0x70;  // F1 .. F24 are 0x70 .. 0x87
inline constexpr int32_t kVkNumLock = 0x90;
inline constexpr int32_t kVkScroll = 0x91;
inline constexpr int32_t kVkLShift = 0xA0;
inline constexpr int32_t kVkRShift = 0xA1;
inline constexpr int32_t kVkLControl = 0xA2;
inline constexpr int32_t kVkRControl = 0xA3;
inline constexpr int32_t kVkLMenu = 0xA4;
inline constexpr int32_t kVkRMenu = 0xA5;
inline constexpr int32_t kVkOem1 = 0xBA;       // ;
inline constexpr int32_t kVkOemPlus = 0xBB;    // =
inline constexpr int32_t kVkOemComma = 0xBC;   // ,
inline constexpr int32_t kVkOemMinus = 0xBD;   // -
inline constexpr int32_t kVkOemPeriod = 0xBE;  // .
inline constexpr int32_t kVkOem2 = 0xBF;       // /
inline constexpr int32_t kVkOem3 = 0xC0;       // `
inline constexpr int32_t kVkOem4 = 0xDB;       // [
inline constexpr int32_t kVkOem5 = 0xDC;       // backslash
inline constexpr int32_t kVkOem6 = 0xDD;       // ]
inline constexpr int32_t kVkOem7 = 0xDE;       // '
inline constexpr int32_t kVkOem102 = 0xE2;     // the extra key beside left shift

// The code of a key name, ignoring case: a letter or digit ("A", "7"), "F1" ..
// "F24", a name such as "LEFT", "SPACE", "ENTER" / "RETURN", "ESCAPE" / "ESC",
// "SHIFT", "CTRL" / "CONTROL", "ALT" / "MENU", "LSHIFT", "NUMPAD4", "LBUTTON",
// or a number (decimal, or hexadecimal after "0x") from 1 to 255. -1 when the
// name means nothing.
int32_t VirtualKeyFromName(std::string_view name);

// The virtual key of a physical key code of the window system (an SDL
// scancode); 0 for keys that have none.
int32_t VirtualKeyFromScancode(int32_t scancode);

}  // namespace lumov
