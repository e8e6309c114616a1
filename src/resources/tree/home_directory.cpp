/*
 * Holds the process-wide home folder in one string that is never deleted, so it stays readable
 * during static destruction.
 */
#include "resources/tree/home_directory.h"

namespace lumov {
namespace {

std::string& Home() {
  static auto* home = new std::string();
  return *home;
}

}  // namespace

const std::string& HomeDirectory() {
  return Home();
}
void SetHomeDirectory(std::string_view kernelPath) {
  Home() = std::string(kernelPath);
}

}  // namespace lumov
