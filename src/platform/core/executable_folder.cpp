/*
 * Takes the folder part of the path behind Linux's /proc/self/exe link.
 */
#include "platform/core/executable_folder.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace lumov {

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  // readlink adds no terminator, hence the byte kept spare above.
  buffer[n] = '\0';
  return std::filesystem::path(buffer).parent_path().string();
}

}  // namespace lumov
