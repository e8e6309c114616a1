#include "frontend/result_list_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define LUMOV_RESULT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMOV_RESULT_POOL 0
#endif
#endif
#ifndef LUMOV_RESULT_POOL
#define LUMOV_RESULT_POOL 1
#endif

namespace lumov {
namespace {

// Blocks by size in steps of 16 bytes, each size from slabs of its own. A
// slab counts the blocks it has out; when the last comes back the whole slab
// is handed out again from its start. The few blocks freed most recently
// wait in a small stack for the next allocation. (Under the address
// sanitizer every block goes to the system allocator, so use after free is
// still caught.)
constexpr size_t kStep = 16;
constexpr size_t kClasses = 16;
constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kHeaderBytes = 64;
constexpr size_t kRecentBlocks = 256;

struct TSlab {
  size_t live = 0;  // blocks handed out and not yet free (recent ones count)
  size_t used = 0;  // bytes handed out from the start, after the header
  TSlab* nextEmpty = nullptr;
};
static_assert(sizeof(TSlab) <= kHeaderBytes);

struct TSizeClass {
  TSlab* current = nullptr;
  TSlab* empty = nullptr;  // slabs with nothing out, to start again
  void* recent[kRecentBlocks];
  size_t recentCount = 0;
};
TSizeClass classes[kClasses];

TSlab* SlabOf(void* block) {
  return reinterpret_cast<TSlab*>(reinterpret_cast<uintptr_t>(block) & ~(kSlabBytes - 1));
}

TSlab* FreshSlab(TSizeClass& c) {
  if (TSlab* slab = c.empty) {
    c.empty = slab->nextEmpty;
    *slab = TSlab{};
    return slab;
  }
  void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
  if (!memory) throw std::bad_alloc();
  return new (memory) TSlab{};
}

}  // namespace

void* AllocateListBlock(size_t size) {
  const size_t cls = (size + kStep - 1) / kStep;
  if (!LUMOV_RESULT_POOL || cls >= kClasses) return ::operator new(size);
  TSizeClass& c = classes[cls];
  if (c.recentCount > 0) return c.recent[--c.recentCount];
  const size_t bytes = cls * kStep;
  if (!c.current || kHeaderBytes + c.current->used + bytes > kSlabBytes) {
    // A full slab lives on while its blocks are out.
    if (c.current && c.current->live == 0) {
      c.current->nextEmpty = c.empty;
      c.empty = c.current;
    }
    c.current = FreshSlab(c);
  }
  TSlab* slab = c.current;
  void* block = reinterpret_cast<char*>(slab) + kHeaderBytes + slab->used;
  slab->used += bytes;
  ++slab->live;
  return block;
}

void FreeListBlock(void* block, size_t size) {
  if (!block) return;
  const size_t cls = (size + kStep - 1) / kStep;
  if (!LUMOV_RESULT_POOL || cls >= kClasses) {
    ::operator delete(block);
    return;
  }
  TSizeClass& c = classes[cls];
  if (c.recentCount < kRecentBlocks) {
    c.recent[c.recentCount++] = block;
    return;
  }
  TSlab* slab = SlabOf(block);
  if (--slab->live > 0) return;
  if (slab == c.current) {
    slab->used = 0;  // start the current slab again
  } else {
    slab->nextEmpty = c.empty;
    c.empty = slab;
  }
}

}  // namespace lumov
