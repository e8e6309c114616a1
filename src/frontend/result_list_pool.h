// Memory for result lists. A parse makes and frees lists by the hundred
// thousand, and the code generator then walks the tree it kept: blocks are
// handed out in address order from slabs, so that a tree lies in memory
// roughly in the order it is walked and freed, and a block freed during the
// parse is handed out again while it is still in the cache.
#pragma once

#include <cstddef>

namespace lumov {

void* AllocateListBlock(size_t size);
void FreeListBlock(void* block, size_t size);
// Gives the pages of slabs with no block out back to the system (their
// first page stays); for a caller that has just freed a whole tree.
void TrimListBlocks();
// While on, a slab whose last block comes back gives its pages back at once
// (for the code generator, which frees a tree part by part and makes no new
// lists): the memory of what was generated is not the tree's high-water
// mark on top of the tree. Off again by the end of the scope.
class TListBlocksReleasedWhenFree {
 public:
  TListBlocksReleasedWhenFree();
  ~TListBlocksReleasedWhenFree();
  TListBlocksReleasedWhenFree(const TListBlocksReleasedWhenFree&) = delete;
  TListBlocksReleasedWhenFree& operator=(const TListBlocksReleasedWhenFree&) = delete;

 private:
  bool before_;
};

}  // namespace lumov
