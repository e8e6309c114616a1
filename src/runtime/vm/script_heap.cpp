#include "runtime/vm/script_heap.h"

#include <array>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "platform/core/kernel_context.h"
#include "platform/core/virtual_memory.h"

namespace lumov {
namespace heap_detail {
uint8_t* base = nullptr;
uint64_t regionSize = 0;
}  // namespace heap_detail

namespace {

constexpr uint64_t kLargestRegion = uint64_t{1} << 32;
constexpr uint64_t kSmallestRegion = uint64_t{1} << 26;
// Blocks up to this size have one free list per 8-byte size class; larger
// blocks are kept in lists by exact size.
constexpr size_t kSmallLimit = 4096;
constexpr size_t kSmallClasses = kSmallLimit / 8 + 1;

// The kernel's use of the region. Ending the kernel gives the pages it
// touched back, so that the next kernel finds them zero-filled again.
struct THeapState {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kHeap;
  THeapState() = default;
  THeapState(const THeapState&) = delete;
  THeapState& operator=(const THeapState&) = delete;
  ~THeapState() {
    if (heap_detail::base == nullptr) return;
    const uint64_t page = PageSize();
    DiscardPages(heap_detail::base, static_cast<size_t>((bump + page - 1) / page * page));
  }

  uint64_t bump = 16;  // offset 0 means "none"; keep the first cells unused
  size_t inUse = 0;
  // Free blocks of a size class form a list threaded through their first word.
  std::array<THeapAddr, kSmallClasses> smallFree{};
  std::map<size_t, std::vector<THeapAddr>> largeFree;
};

THeapState& State() {
  return KernelPart<THeapState>();
}

size_t RoundUp(size_t size) {
  return size == 0 ? 8 : (size + 7) & ~size_t{7};
}

}  // namespace

void heap_detail::Reserve() {
  if (!ReserveScriptHeap()) throw std::bad_alloc();
}

bool ReserveScriptHeap() {
  using heap_detail::base;
  if (base) return true;
  for (uint64_t size = kLargestRegion; size >= kSmallestRegion; size /= 2) {
    base = static_cast<uint8_t*>(ReserveAddressSpace(size));
    if (base) {
      heap_detail::regionSize = size;
      return true;
    }
  }
  return false;
}

uint64_t ScriptHeapSize() {
  return heap_detail::regionSize;
}

bool HeapRangeValid(THeapAddr addr, size_t size) {
  return addr != 0 && uint64_t{addr} + size <= State().bump;
}

THeapAddr HeapAlloc(size_t size) {
  uint8_t* b = HeapBase();
  THeapState& s = State();
  size = RoundUp(size);
  THeapAddr addr = 0;
  if (size < kSmallLimit) {
    THeapAddr& head = s.smallFree[size / 8];
    if (head) {
      addr = head;
      std::memcpy(&head, b + addr, sizeof head);
      std::memset(b + addr, 0, size);
    }
  } else {
    auto it = s.largeFree.find(size);
    if (it != s.largeFree.end() && !it->second.empty()) {
      addr = it->second.back();
      it->second.pop_back();
      std::memset(b + addr, 0, size);
    }
  }
  if (!addr) {
    if (s.bump + size > heap_detail::regionSize) throw std::bad_alloc();
    addr = static_cast<THeapAddr>(s.bump);  // fresh pages are already zero
    s.bump += size;
  }
  s.inUse += size;
  return addr;
}

void HeapFree(THeapAddr addr, size_t size) {
  if (!addr) return;
  uint8_t* b = HeapBase();
  THeapState& s = State();
  size = RoundUp(size);
  s.inUse -= size;
  if (size < kSmallLimit) {
    THeapAddr& head = s.smallFree[size / 8];
    std::memcpy(b + addr, &head, sizeof head);
    head = addr;
  } else {
    s.largeFree[size].push_back(addr);
  }
}

size_t HeapBytesInUse() {
  return State().inUse;
}

}  // namespace lumov
