/*
 * Turns key names and SDL scancodes into virtual-key codes. Names are tried in a fixed order: a
 * single letter or digit, the table of names, F and NUMPAD with a number, and last a bare decimal
 * or hexadecimal code. Scancodes are looked up in an array filled on first use. The two lookups
 * report failure differently: an unknown name gives -1, an unmapped scancode 0.
 */
#include "platform/display/virtual_keys.h"

#include <SDL2/SDL_scancode.h>

#include <array>
#include <cctype>
#include <charconv>

namespace lumov {
namespace {

struct TNamedKey {
  const char* name;
  int32_t code;
};

// Several names may share one code, such as ESC and ESCAPE. The table is searched from the top and
// the first match wins, so a repeated name further down would have no effect.
constexpr TNamedKey kNamedKeys[] = {
    {"LBUTTON", kVkLButton},  {"RBUTTON", kVkRButton},   {"MBUTTON", kVkMButton},
    {"BACK", kVkBack},        {"BACKSPACE", kVkBack},    {"TAB", kVkTab},
    {"RETURN", kVkReturn},    {"ENTER", kVkReturn},      {"SHIFT", kVkShift},
    {"CONTROL", kVkControl},  {"CTRL", kVkControl},      {"MENU", kVkMenu},
    {"ALT", kVkMenu},         {"PAUSE", kVkPause},       {"CAPITAL", kVkCapital},
    {"CAPSLOCK", kVkCapital}, {"ESCAPE", kVkEscape},     {"ESC", kVkEscape},
    {"SPACE", kVkSpace},      {"PRIOR", kVkPrior},       {"PAGEUP", kVkPrior},
    {"NEXT", kVkNext},        {"PAGEDOWN", kVkNext},     {"END", kVkEnd},
    {"HOME", kVkHome},        {"LEFT", kVkLeft},         {"UP", kVkUp},
    {"RIGHT", kVkRight},      {"DOWN", kVkDown},         {"SNAPSHOT", kVkSnapshot},
    {"INSERT", kVkInsert},    {"DELETE", kVkDelete},     {"LWIN", kVkLWin},
    {"RWIN", kVkRWin},        {"APPS", kVkApps},         {"MULTIPLY", kVkMultiply},
    {"ADD", kVkAdd},          {"SUBTRACT", kVkSubtract}, {"DECIMAL", kVkDecimal},
    {"DIVIDE", kVkDivide},    {"NUMLOCK", kVkNumLock},   {"SCROLL", kVkScroll},
    {"LSHIFT", kVkLShift},    {"RSHIFT", kVkRShift},     {"LCONTROL", kVkLControl},
    {"LCTRL", kVkLControl},   {"RCONTROL", kVkRControl}, {"RCTRL", kVkRControl},
    {"LMENU", kVkLMenu},      {"LALT", kVkLMenu},        {"RMENU", kVkRMenu},
    {"RALT", kVkRMenu},
};

// Compares byte by byte. The casts matter because toupper is undefined for negative values, which
// a plain char can hold for bytes outside ASCII.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A number after a prefix ("F12", "NUMPAD3"); -1 when rest is not all digits.
int32_t NumberAfter(std::string_view name, std::string_view prefix) {
  // The name must be longer than the prefix, so a bare "F" fails here and the digits below are
  // never empty.
  if (name.size() <= prefix.size() || !EqualsIgnoringCase(name.substr(0, prefix.size()), prefix)) {
    return -1;
  }
  std::string_view digits = name.substr(prefix.size());
  int32_t n = 0;
  // Parsing must end exactly at the end of the name, so "F1x" fails, as does a number too large
  // for 32 bits. A leading minus is accepted: "F-3" yields -3, so callers have to check the range
  // themselves.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
  return n;
}

// The scancode table, built once.
struct TScancodeTable {
  // Indexed by scancode; entries left at 0 mean no virtual key. A byte is enough as long as the
  // codes stay within 255.
  std::array<uint8_t, SDL_NUM_SCANCODES> vk{};
  TScancodeTable() {
    // The loops rely on SDL numbering these keys consecutively, so that A + 25 is Z.
    for (int i = 0; i < 26; ++i) vk[SDL_SCANCODE_A + i] = static_cast<uint8_t>(kVkA + i);
    // SDL numbers the digit row 1 .. 9, 0.
    for (int i = 0; i < 9; ++i) vk[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(kVk0 + 1 + i);
    vk[SDL_SCANCODE_0] = kVk0;
    for (int i = 0; i < 12; ++i) vk[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(kVkF1 + i);
    // F13 to F24 need their own loop because SDL's numbers for them don't follow F12, while the
    // virtual-key codes run on from F1.
    for (int i = 0; i < 12; ++i) vk[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(kVkF1 + 12 + i);
    for (int i = 0; i < 9; ++i)
      vk[SDL_SCANCODE_KP_1 + i] = static_cast<uint8_t>(kVkNumpad0 + 1 + i);
    vk[SDL_SCANCODE_KP_0] = kVkNumpad0;
    // Keys outside any run are paired one by one. Both Enter keys map to the same code, whereas
    // the modifiers keep their side: the left Ctrl key gives kVkLControl, not kVkControl.
    const std::pair<SDL_Scancode, int32_t> others[] = {
        {SDL_SCANCODE_RETURN, kVkReturn},
        {SDL_SCANCODE_KP_ENTER, kVkReturn},
        {SDL_SCANCODE_ESCAPE, kVkEscape},
        {SDL_SCANCODE_BACKSPACE, kVkBack},
        {SDL_SCANCODE_TAB, kVkTab},
        {SDL_SCANCODE_SPACE, kVkSpace},
        {SDL_SCANCODE_MINUS, kVkOemMinus},
        {SDL_SCANCODE_EQUALS, kVkOemPlus},
        {SDL_SCANCODE_LEFTBRACKET, kVkOem4},
        {SDL_SCANCODE_RIGHTBRACKET, kVkOem6},
        {SDL_SCANCODE_BACKSLASH, kVkOem5},
        {SDL_SCANCODE_SEMICOLON, kVkOem1},
        {SDL_SCANCODE_APOSTROPHE, kVkOem7},
        {SDL_SCANCODE_GRAVE, kVkOem3},
        {SDL_SCANCODE_COMMA, kVkOemComma},
        {SDL_SCANCODE_PERIOD, kVkOemPeriod},
        {SDL_SCANCODE_SLASH, kVkOem2},
        {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
        {SDL_SCANCODE_CAPSLOCK, kVkCapital},
        {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
        {SDL_SCANCODE_SCROLLLOCK, kVkScroll},
        {SDL_SCANCODE_PAUSE, kVkPause},
        {SDL_SCANCODE_INSERT, kVkInsert},
        {SDL_SCANCODE_HOME, kVkHome},
        {SDL_SCANCODE_PAGEUP, kVkPrior},
        {SDL_SCANCODE_DELETE, kVkDelete},
        {SDL_SCANCODE_END, kVkEnd},
        {SDL_SCANCODE_PAGEDOWN, kVkNext},
        {SDL_SCANCODE_RIGHT, kVkRight},
        {SDL_SCANCODE_LEFT, kVkLeft},
        {SDL_SCANCODE_DOWN, kVkDown},
        {SDL_SCANCODE_UP, kVkUp},
        {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
        {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
        {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
        {SDL_SCANCODE_KP_MINUS, kVkSubtract},
        {SDL_SCANCODE_KP_PLUS, kVkAdd},
        {SDL_SCANCODE_KP_PERIOD, kVkDecimal},
        {SDL_SCANCODE_APPLICATION, kVkApps},
        {SDL_SCANCODE_LCTRL, kVkLControl},
        {SDL_SCANCODE_LSHIFT, kVkLShift},
        {SDL_SCANCODE_LALT, kVkLMenu},
        {SDL_SCANCODE_LGUI, kVkLWin},
        {SDL_SCANCODE_RCTRL, kVkRControl},
        {SDL_SCANCODE_RSHIFT, kVkRShift},
        {SDL_SCANCODE_RALT, kVkRMenu},
        {SDL_SCANCODE_RGUI, kVkRWin},
    };
    for (auto [scancode, code] : others) vk[scancode] = static_cast<uint8_t>(code);
  }
};

}  // namespace

int32_t VirtualKeyFromName(std::string_view name) {
  if (name.empty()) return -1;
  if (name.size() == 1) {
    // For letters and digits the upper-case ASCII character is itself the code, so "a" gives 65.
    // This also means "7" is the digit key; code 7 has to be written "07" or "0x7".
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  for (const TNamedKey& key : kNamedKeys) {
    if (EqualsIgnoringCase(name, key.name)) return key.code;
  }
  // "F12" gives kVkF1 + 11. A number out of range, as in "F25", falls through to the numeric parse
  // below, which rejects it at the F.
  int32_t f = NumberAfter(name, "F");
  if (f >= 1 && f <= 24) return kVkF1 + f - 1;
  int32_t pad = NumberAfter(name, "NUMPAD");
  if (pad >= 0 && pad <= 9) return kVkNumpad0 + pad;
  int32_t n = -1;
  const char* begin = name.data();
  const char* end = name.data() + name.size();
  int base = 10;
  // from_chars doesn't skip a 0x prefix, so it is stepped over here: "0x1B" gives 27. A lone "0x"
  // stays decimal and fails at the x.
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    begin += 2;
    base = 16;
  }
  auto [stop, ec] = std::from_chars(begin, end, n, base);
  // Trailing characters and values outside 1 to 255 are refused, so 0, which means no key in the
  // scancode lookup, is never returned for a name.
  if (ec != std::errc() || stop != end || n < 1 || n > 255) return -1;
  return n;
}

int32_t VirtualKeyFromScancode(int32_t scancode) {
  // A local static is constructed on the first call, and the language guarantees that this happens
  // once even if several threads arrive together.
  static const TScancodeTable table;
  // The check comes before the array access, because the parameter is a plain integer and may lie
  // outside SDL's range.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return table.vk[static_cast<size_t>(scancode)];
}

}  // namespace lumov
