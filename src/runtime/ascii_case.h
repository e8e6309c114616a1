// Names of the kernel compare without regard to ASCII case (bytes of two-byte
// characters are never letters A-Z, so folding bytes is safe in code page 932).
#pragma once

#include <string>
#include <string_view>

namespace lumov {

inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace lumov
