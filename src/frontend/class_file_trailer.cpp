#include "frontend/class_file_trailer.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/byte_encoding.h"

namespace lumov {
namespace {

constexpr std::string_view kTrailerMark = "LTRL";
constexpr std::string_view kPreFingerprintMark = "LSRC";

uint32_t WordAt(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// The items of a trailer's body, which holds nothing else; nothing when one
// runs past the body or lacks its NUL.
std::optional<std::vector<std::string>> Items(std::string_view body) {
  std::vector<std::string> items;
  size_t at = 0;
  while (at < body.size()) {
    if (body.size() - at < 4) return std::nullopt;
    const uint32_t length = WordAt(body, at);
    at += 4;
    if (length == 0 || length > body.size() - at || body[at + length - 1] != '\0') {
      return std::nullopt;
    }
    items.emplace_back(body.substr(at, length - 1));
    at += length;
  }
  return items;
}

}  // namespace

void AppendClassFileTrailer(std::string& out, const TClassFileTrailer& trailer) {
  const size_t start = out.size();
  PutString(out, trailer.source);
  PutString(out, trailer.compiler);
  PutInt(out, static_cast<uint32_t>(out.size() - start));
  out += kTrailerMark;
}

std::optional<TClassFileTrailer> ReadClassFileTrailer(std::string_view bytes) {
  const size_t tail = 4 + kTrailerMark.size();
  if (bytes.size() < tail || bytes.substr(bytes.size() - kTrailerMark.size()) != kTrailerMark) {
    return std::nullopt;
  }
  const uint32_t length = WordAt(bytes, bytes.size() - tail);
  if (length > bytes.size() - tail) return std::nullopt;
  std::optional<std::vector<std::string>> items =
      Items(bytes.substr(bytes.size() - tail - length, length));
  if (!items || items->size() < 2) return std::nullopt;
  return TClassFileTrailer{(*items)[0], (*items)[1]};
}

}  // namespace lumov

namespace lumov {

bool HasPreFingerprintTrailer(std::string_view bytes) {
  const size_t tail = 4 + kPreFingerprintMark.size();
  return bytes.size() >= tail &&
         bytes.substr(bytes.size() - kPreFingerprintMark.size()) == kPreFingerprintMark &&
         WordAt(bytes, bytes.size() - tail) <= bytes.size() - tail;
}

}  // namespace lumov
