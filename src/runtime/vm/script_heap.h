// The script heap: one reserved 4 GiB region holding everything a value cell
// may point at (object pool blocks, process stacks, element cells, global value
// cells). A heap address is a 32-bit offset from the base; 0 means "none" and is
// never handed out. Blocks are multiples of 8 bytes and zero-filled when handed
// out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumov {

using THeapAddr = uint32_t;

namespace heap_detail {
extern uint8_t* base;
void Reserve();
}  // namespace heap_detail

// The base of the region (reserving it on first use).
inline uint8_t* HeapBase() {
  if (!heap_detail::base) heap_detail::Reserve();
  return heap_detail::base;
}

// A pointer into the heap from an address, and back. No checks: callers hold
// addresses the kernel made; addresses from scripts are validated first.
template <class T = void>
inline T* HeapPtr(THeapAddr addr) {
  return reinterpret_cast<T*>(heap_detail::base + addr);
}
inline THeapAddr HeapAddrOf(const void* p) {
  return static_cast<THeapAddr>(static_cast<const uint8_t*>(p) - heap_detail::base);
}

// True when [addr, addr + size) lies inside the region and addr is not 0.
bool HeapRangeValid(THeapAddr addr, size_t size);

// A zero-filled block of at least size bytes (rounded up to 8). Throws
// std::bad_alloc when the region is exhausted.
THeapAddr HeapAlloc(size_t size);

// Returns a block; size must be the size it was allocated with.
void HeapFree(THeapAddr addr, size_t size);

// Bytes currently handed out (for statistics and tests).
size_t HeapBytesInUse();

}  // namespace lumov
