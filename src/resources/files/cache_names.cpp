#include "resources/files/cache_names.h"

#include <cstdint>
#include <cstdio>

namespace lumov {
namespace {

// Well below the 255 bytes a host file name may have, with room for the
// hash that tells two paths apart and the extension after it.
constexpr size_t kLongestName = 120;
constexpr size_t kKeptOfALongName = 80;

}  // namespace

std::string ExactPathHash(std::string_view path) {
  uint64_t h = 14695981039346656037ull;
  for (char c : path) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

std::string BoundedCacheName(std::string name, std::string_view fullPath) {
  if (name.size() <= kLongestName) return name;
  name.resize(kKeptOfALongName);
  return name + "_" + ExactPathHash(fullPath);
}

}  // namespace lumov
