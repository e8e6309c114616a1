// The byte encoding of compiled class files: 32-bit little-endian integers,
// and strings as a length word (text length + 1) followed by the text and a
// NUL. The reader refuses anything that runs past the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumov {

void PutInt(std::string& out, uint32_t v);
void PutString(std::string& out, const std::string& s);
void PutStrings(std::string& out, const std::vector<std::string>& list);

class TByteReader {
 public:
  // Reads from bytes starting at pos, which follows what is read.
  TByteReader(const std::string& bytes, size_t& pos) : bytes_(bytes), pos_(pos) {}
  uint32_t Int();
  std::string String();
  std::vector<std::string> Strings();
  size_t Left() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
  // Raises "not a valid Class File".
  [[noreturn]] static void Broken();

 private:
  const std::string& bytes_;
  size_t& pos_;
};

}  // namespace lumov
