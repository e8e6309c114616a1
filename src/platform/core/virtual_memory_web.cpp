// Address space in the browser: wasm32 has no lazily committed reservations,
// so a range is real memory from the start. Ranges up to kWebLargestRange are
// granted (the script heap falls back to that size), larger ones refused.
#include <cstdlib>
#include <cstring>

#include "platform/core/virtual_memory.h"

namespace lumov {
namespace {

constexpr size_t kWebLargestRange = size_t{64} << 20;
constexpr size_t kWebPageSize = 4096;

}  // namespace

void* ReserveAddressSpace(size_t size) {
  if (size == 0 || size > kWebLargestRange) return nullptr;
  void* p = std::aligned_alloc(kWebPageSize, (size + kWebPageSize - 1) & ~(kWebPageSize - 1));
  if (p) std::memset(p, 0, size);
  return p;
}

void DiscardPages(void* address, size_t size) {
  std::memset(address, 0, size);
}

size_t PageSize() {
  return kWebPageSize;
}

}  // namespace lumov
