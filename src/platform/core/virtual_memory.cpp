/*
 * Backs large address ranges with private anonymous mappings, so that physical memory is used only
 * once a page is touched.
 */
#include "platform/core/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace lumov {

void* ReserveAddressSpace(size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  // mmap reports failure as MAP_FAILED, not as a null pointer.
  return p == MAP_FAILED ? nullptr : p;
}

void DiscardPages(void* address, size_t size) {
  madvise(address, size, MADV_DONTNEED);
}

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace lumov
