// kernel_characters FILE...: prints every character beyond ASCII that the
// files (the kernel's sources, UTF-8) hold, each once, in UTF-8. The web
// export keeps these glyphs in the fonts it cuts down.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

int main(int argc, char** argv) {
  std::set<std::string> characters;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at < bytes.size();) {
      auto lead = static_cast<uint8_t>(bytes[at]);
      size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      bool whole = length > 1 && at + length <= bytes.size();
      for (size_t i = 1; whole && i < length; ++i) {
        whole = (static_cast<uint8_t>(bytes[at + i]) & 0xC0) == 0x80;
      }
      if (!whole)
        length = 1;
      else
        characters.insert(bytes.substr(at, length));
      at += length;
    }
  }
  for (const std::string& c : characters) std::fputs(c.c_str(), stdout);
  std::fputs("\n", stdout);
  return 0;
}
