#include "host/kernel_links.h"

namespace lumov {
namespace {

// Holds no state: every member reaches the kernel's own parts.
TBootedKernelLinks bootedLinks;

}  // namespace

void InstallKernelLinks() {
  SetKernelLinks(&bootedLinks);
}

}  // namespace lumov
