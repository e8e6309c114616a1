#include "resources/tree/home_directory.h"

#include "platform/core/kernel_context.h"

namespace lumov {
namespace {

std::string& Home() {
  return KernelValue<std::string, TKernelSlot::kHomeDirectory>();
}

}  // namespace

const std::string& HomeDirectory() {
  return Home();
}
void SetHomeDirectory(std::string_view kernelPath) {
  Home() = std::string(kernelPath);
}

}  // namespace lumov
