/*
 * Writes and reads the integers, strings and string lists of class files. The Put functions append
 * to a buffer, and TByteReader takes the same layout back in the same order, moving the caller's
 * position past each item and raising an error when the bytes left are too few.
 */
#include "frontend/byte_encoding.h"

#include "runtime/vm/runtime_error.h"

namespace lumov {

void PutInt(std::string& out, uint32_t v) {
  char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.append(b, 4);
}

void PutString(std::string& out, const std::string& s) {
  // The length counts the NUL: "ab" is written as 3, 0, 0, 0, then a, b and NUL.
  PutInt(out, static_cast<uint32_t>(s.size() + 1));
  out.append(s);
  out.push_back('\0');
}

void PutStrings(std::string& out, const std::vector<std::string>& list) {
  PutInt(out, static_cast<uint32_t>(list.size()));
  for (const std::string& s : list) PutString(out, s);
}

void TByteReader::Broken() {
  RaiseRuntimeError("not a valid Class File");
}

uint32_t TByteReader::Int() {
  if (Left() < 4) Broken();
  const auto* b = reinterpret_cast<const uint8_t*>(bytes_.data() + pos_);
  pos_ += 4;
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

std::string TByteReader::String() {
  uint32_t n = Int();
  // Zero is refused because n - 1 below would wrap around.
  if (n == 0 || n > Left()) Broken();
  std::string s(bytes_.data() + pos_, n - 1);
  pos_ += n;
  return s;
}

std::vector<std::string> TByteReader::Strings() {
  uint32_t n = Int();
  // Checked before the loop, so a broken count fails at once: 4 strings need at least 20 bytes
  // left.
  if (n > Left() / 5) Broken();  // every string takes at least 5 bytes
  std::vector<std::string> list;
  for (uint32_t i = 0; i < n; ++i) list.push_back(String());
  return list;
}

}  // namespace lumov
