// The script heap: one reserved region (4 GiB, or less where the address
// space is limited) holding everything a value cell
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
extern uint64_t regionSize;
void Reserve();
}  // namespace heap_detail

// Reserves the region now: the largest of 4 GiB, 2 GiB, ... down to 64 MiB
// that the address space allows. False when even the smallest cannot be
// reserved (the programs say so and end before anything else runs).
bool ReserveScriptHeap();
// What the programs say when ReserveScriptHeap fails.
inline constexpr const char* kHeapReserveFailure =
    "The script heap cannot be reserved: the address space is limited below what the kernel "
    "needs (64 MiB for the heap, more for the rest). Raise the limit (ulimit -v).\n";
// The size of the reserved region in bytes (0 before it is reserved).
uint64_t ScriptHeapSize();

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
