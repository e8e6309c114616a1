#include "frontend/result_list_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/core/virtual_memory.h"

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
// Slabs are cut from batches: one aligned allocation per slab would cost the
// system allocator almost a slab's size again in alignment padding.
constexpr size_t kSlabsPerBatch = 32;
// Pages go back to the system only once the slabs hold this much: a page
// given back costs a fault when its slab is used again, which pays for a
// large source and not for the many small classes of a program.
constexpr size_t kReleaseAboveBytes = 64 * 1024 * 1024;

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
// The batch slabs are being cut from (slabs live as long as the process).
struct TSlabBatch {
  char* next = nullptr;
  size_t left = 0;
  size_t allBytes = 0;  // of every batch so far
};
TSlabBatch batch;
// Whether empty slabs give their pages back as they empty.
bool releaseWhenFree = false;

// Gives back what lies past a slab's first page (its header stays).
void ReleaseSlabPages(TSlab* slab) {
  const size_t page = PageSize();
  if (page == 0 || page >= kSlabBytes || kSlabBytes % page != 0) return;
  DiscardPages(reinterpret_cast<char*>(slab) + page, kSlabBytes - page);
}

TSlab* SlabOf(void* block) {
  return reinterpret_cast<TSlab*>(reinterpret_cast<uintptr_t>(block) & ~(kSlabBytes - 1));
}

TSlab* FreshSlab(TSizeClass& c) {
  if (TSlab* slab = c.empty) {
    c.empty = slab->nextEmpty;
    *slab = TSlab{};
    return slab;
  }
  if (batch.left == 0) {
    void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes * kSlabsPerBatch);
    if (!memory) throw std::bad_alloc();
    batch.next = static_cast<char*>(memory);
    batch.left = kSlabsPerBatch;
    batch.allBytes += kSlabBytes * kSlabsPerBatch;
  }
  void* memory = batch.next;
  batch.next += kSlabBytes;
  --batch.left;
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
  const bool releasing = releaseWhenFree && batch.allBytes >= kReleaseAboveBytes;
  if (c.recentCount < kRecentBlocks && !releasing) {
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
    if (releasing) ReleaseSlabPages(slab);
  }
}

void TrimListBlocks() {
  if (!LUMOV_RESULT_POOL || batch.allBytes < kReleaseAboveBytes) return;
  for (TSizeClass& c : classes) {
    // The recent blocks are free: count them back so their slabs can empty.
    while (c.recentCount > 0) {
      void* block = c.recent[--c.recentCount];
      TSlab* slab = SlabOf(block);
      if (--slab->live > 0 || slab == c.current) continue;
      slab->nextEmpty = c.empty;
      c.empty = slab;
    }
    if (c.current && c.current->live == 0) {
      c.current->nextEmpty = c.empty;
      c.empty = c.current;
      c.current = nullptr;
    }
    // An empty slab is started again from its header, so what lies past the
    // first page may read back as zeros.
    for (TSlab* slab = c.empty; slab; slab = slab->nextEmpty) ReleaseSlabPages(slab);
  }
}

TListBlocksReleasedWhenFree::TListBlocksReleasedWhenFree() : before_(releaseWhenFree) {
  releaseWhenFree = true;
}

TListBlocksReleasedWhenFree::~TListBlocksReleasedWhenFree() {
  releaseWhenFree = before_;
}

}  // namespace lumov
