/*
 * Collects a file's bytes in blocks of up to 65536 until fread gives none.
 */
#include "platform/core/host_file_read.h"

#include <cstdio>

namespace lumov {

std::optional<std::string> ReadHostFile(const std::string& hostPath) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  // fread gives zero at the end and on an error alike; ferror tells them apart, and must be asked
  // before fclose.
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) return std::nullopt;
  return bytes;
}

}  // namespace lumov
