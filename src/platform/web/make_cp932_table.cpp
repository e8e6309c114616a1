// Writes the code page 932 table the web build compiles in, from the native
// converter: one "{code, unicode}," line per code that converts, in code order
// (single bytes, then lead byte * 256 + trail byte). Built and run on the
// build machine by scripts/build-web.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The code point of the UTF-16 (little-endian) text of one character, or -1.
long ConvertOne(iconv_t cd, const std::string& bytes) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  unsigned char out[8];
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return -1;
  }
  if (sizeof out - outLeft != 2) return -1;  // one BMP character, nothing else
  return out[0] | out[1] << 8;
}

bool LeadByte(int c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

int main() {
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("make_cp932_table: iconv_open");
    return 1;
  }
  for (int code = 0; code < 0x10000; ++code) {
    std::string bytes;
    if (code < 0x100) {
      if (LeadByte(code)) continue;
      bytes.push_back(static_cast<char>(code));
    } else {
      if (!LeadByte(code >> 8)) continue;
      bytes.push_back(static_cast<char>(code >> 8));
      bytes.push_back(static_cast<char>(code & 0xFF));
    }
    long unicode = ConvertOne(cd, bytes);
    if (unicode >= 0) std::printf("{0x%04X, 0x%04lX},\n", code, unicode);
  }
  iconv_close(cd);
  return 0;
}
