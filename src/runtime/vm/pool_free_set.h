// The pool blocks of one class that may be taken by the next allocation: a
// bit per block in pool order, with summary levels above it, so the first
// block whose count is 0 or less is found without walking the live ones.
//
// A set bit means "this block may be free or unreferenced"; a clear bit means
// "its count is greater than 0". Counts rise without telling the set (an
// AddRef stays one increment), so a set bit is only a candidate: the finder
// checks the count and clears the bits of blocks that were taken up again.
// Every drop of a count to 0 or below tells the set (NoteBlockUnreferenced).
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "runtime/vm/script_heap.h"

namespace lumov {

class TPoolFreeSet {
 public:
  // Forgets every block (the pool was cleared).
  void Clear();
  // Registers the block just appended to the pool at `index` as the newest
  // block: a candidate without a bit of its own until the next block is
  // appended (see Newest).
  void Append(uint32_t index);
  // The newest block's index, -1 when it was dropped (ForgetNewest). A new
  // object mostly comes from a new block whose count rises at once; keeping
  // it out of the bits saves marking and clearing one bit per allocation.
  int64_t Newest() const { return newest_; }
  void ForgetNewest() { newest_ = -1; }
  // Marks the block at a pool index as a candidate.
  void Mark(uint32_t index) { SetBit(index); }
  // The pool index of the first candidate (the lowest), or -1 when there is
  // none. Does not clear it. Asked on every allocation: the word of the
  // lowest candidate found last is tried first.
  int64_t First() const {
    if (levels_.empty()) return -1;
    const std::vector<uint64_t>& low = levels_[0];
    size_t word = hint_ >> 6;
    if (word < low.size()) {
      uint64_t bits = low[word] & (~uint64_t{0} << (hint_ & 63));
      if (bits != 0) return static_cast<int64_t>((word << 6) | std::countr_zero(bits));
    }
    return FirstFromTheTop();
  }
  // Clears the candidate bit of a pool index.
  void Unmark(uint32_t index);

 private:
  void SetBit(uint32_t index);
  int64_t FirstFromTheTop() const;

  // levels_[0]: one bit per pool block; levels_[k + 1]: one bit per word of
  // levels_[k] that is not zero. The top level has at most a few words.
  std::vector<std::vector<uint64_t>> levels_;
  int64_t newest_ = -1;
  // No candidate lies below this index.
  mutable uint64_t hint_ = 0;
};

// A pool block keeps its index in its class's pool in the word after its
// record: records are 12 + 8 x fields bytes and heap blocks whole multiples
// of 8, so that word is the block's own and was never used. A block is
// allocated and freed with this size (the same heap size class as the record
// alone, so the block a record gets is the one it always got).
inline size_t PoolBlockBytes(int32_t instanceSize) {
  return static_cast<size_t>(instanceSize) + 4;
}
inline uint32_t& PoolIndexWord(THeapAddr block, int32_t instanceSize) {
  return *HeapPtr<uint32_t>(block + static_cast<uint32_t>(instanceSize));
}

// Called wherever a pool block's count drops to 0 or below (a release, a
// destruction): makes the block a candidate in its class's free set.
void NoteBlockUnreferenced(THeapAddr block);

}  // namespace lumov
