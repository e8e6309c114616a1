/*
 * Decodes in a single pass with two small states, one for escapes and one for double-byte
 * characters.
 */
#include "frontend/string_literal.h"

namespace lumov {

std::string DecodeStringLiteral(std::string_view inner) {
  std::string out;
  int escape = 0;
  int doubleByte = 0;  // 0 outside, 1 after a lead byte, 2 after the trail byte
  for (char ch : inner) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (doubleByte == 2) doubleByte = 0;
    if (doubleByte == 0 && ((c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))) {
      doubleByte = 1;
    } else if (doubleByte == 1) {
      doubleByte = 2;
    }
    // The backslash sets escape to 2 and is not output; the next byte lowers it to 1 and is
    // translated. A backslash at the very end therefore vanishes, and a trail byte equal to a
    // backslash starts no escape.
    if (escape == 0 && doubleByte == 0 && c == '\\') {
      escape = 2;
    } else if (escape > 0) {
      --escape;
    }
    if (escape == 0) {
      out.push_back(ch);
    } else if (escape == 1) {
      switch (c) {
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        default:
          out.push_back(ch);
          break;
      }
      escape = 0;
    }
  }
  return out;
}

}  // namespace lumov
