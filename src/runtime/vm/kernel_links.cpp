#include "runtime/vm/kernel_links.h"

#include "runtime/vm/collector.h"

namespace lumov {
namespace {

TKernelLinks defaultLinks;
TKernelLinks* installedLinks = nullptr;

}  // namespace

void TKernelLinks::MarkValue(const TValue& value) {
  lumov::MarkValue(value);
}

TKernelLinks& KernelLinks() {
  return installedLinks != nullptr ? *installedLinks : defaultLinks;
}

void SetKernelLinks(TKernelLinks* links) {
  installedLinks = links;
}

}  // namespace lumov
