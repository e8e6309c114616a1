/*
 * Writes the bytes in one call and counts closing as part of success.
 */
#include "platform/core/host_file_write.h"

#include <cstdio>

namespace lumov {

bool WriteHostFile(const std::string& hostPath, std::string_view bytes) {
  FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write.
  return std::fclose(f) == 0 && written;
}

}  // namespace lumov
