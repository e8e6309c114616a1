// Code page 932 in the browser: the C library there has no converter, so the
// build generates a table from the native one (src/platform/web/
// make_cp932_table.cpp) and both directions are looked up in it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/text_codec.h"

namespace lumov {
namespace {

struct TCp932Pair {
  uint16_t code;  // one byte below 0x100, else lead byte * 256 + trail byte
  uint16_t unicode;
};

constexpr TCp932Pair kCp932Table[] = {
#include LUMOV_CP932_TABLE
};

bool LeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

int FindUnicode(uint16_t code) {
  auto it = std::lower_bound(std::begin(kCp932Table), std::end(kCp932Table), code,
                             [](const TCp932Pair& p, uint16_t c) { return p.code < c; });
  return it != std::end(kCp932Table) && it->code == code ? it->unicode : -1;
}

// Unicode to code, by the first code (the native converter's choice) that
// maps to it.
const std::vector<TCp932Pair>& ByUnicode() {
  static const std::vector<TCp932Pair> table = [] {
    std::vector<TCp932Pair> t(std::begin(kCp932Table), std::end(kCp932Table));
    std::stable_sort(t.begin(), t.end(), [](const TCp932Pair& a, const TCp932Pair& b) {
      return a.unicode < b.unicode;
    });
    return t;
  }();
  return table;
}

void AppendUtf8(std::string& out, uint32_t u) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  for (size_t i = 0; i < cp932.size(); ++i) {
    auto c = static_cast<unsigned char>(cp932[i]);
    int u = -1;
    if (LeadByte(c) && i + 1 < cp932.size()) {
      u = FindUnicode(static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(cp932[i + 1])));
      if (u >= 0) ++i;
    } else if (!LeadByte(c)) {
      u = FindUnicode(c);
    }
    if (u < 0) {
      out.push_back('?');
    } else {
      AppendUtf8(out, static_cast<uint32_t>(u));
    }
  }
  return out;
}

namespace {

// Converts utf8 into out; strict: stops at the first character (or invalid
// sequence) that does not convert and answers its offset, else substitutes
// '?' and goes on. npos when everything converted.
size_t ConvertUtf8(std::string_view utf8, std::string& out, bool strict) {
  const auto& table = ByUnicode();
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t u = 0;
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool valid = length > 0 && i + length <= utf8.size();
    if (valid) {
      u = length == 1 ? c : c & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) {
        auto t = static_cast<unsigned char>(utf8[i + k]);
        if ((t & 0xC0) != 0x80) valid = false;
        u = u << 6 | (t & 0x3F);
      }
    }
    auto it = std::lower_bound(table.begin(), table.end(), u,
                               [](const TCp932Pair& p, uint32_t v) { return p.unicode < v; });
    bool found = valid && u <= 0xFFFF && it != table.end() && it->unicode == u;
    if (!found) {
      if (strict) return i;
      out.push_back('?');
      i += valid ? length : 1;
      continue;
    }
    i += length;
    if (it->code < 0x100) {
      out.push_back(static_cast<char>(it->code));
    } else {
      out.push_back(static_cast<char>(it->code >> 8));
      out.push_back(static_cast<char>(it->code & 0xFF));
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  ConvertUtf8(utf8, out, false);
  return out;
}

size_t Utf8ToCp932Strict(std::string_view utf8, std::string& cp932) {
  cp932.clear();
  return ConvertUtf8(utf8, cp932, true);
}

}  // namespace lumov
