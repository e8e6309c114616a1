#include "runtime/vm/pool_free_set.h"

#include <bit>

#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"

namespace lumov {

void TPoolFreeSet::Clear() {
  levels_.clear();
  newest_ = -1;
  hint_ = 0;
}

void TPoolFreeSet::Append(uint32_t index) {
  newest_ = index;
  // Room in every level for the new index: only a new word of the lowest
  // level needs any.
  if (!levels_.empty() && (index & 63) != 0 && (index >> 6) < levels_[0].size()) return;
  uint64_t span = index;
  size_t level = 0;
  do {
    if (level == levels_.size()) {
      // A new top level: one bit for each word of the level below that has
      // candidates.
      levels_.emplace_back(1, 0);
      if (level > 0) {
        const std::vector<uint64_t>& below = levels_[level - 1];
        for (size_t j = 0; j < below.size(); ++j) {
          if (below[j] != 0) levels_[level][j >> 6] |= uint64_t{1} << (j & 63);
        }
      }
    }
    size_t word = span >> 6;
    if (levels_[level].size() <= word) levels_[level].resize(word + 1, 0);
    span = word;
    ++level;
  } while (span > 0 || level < levels_.size());
}

void TPoolFreeSet::SetBit(uint32_t index) {
  if (index < hint_) hint_ = index;
  uint64_t at = index;
  for (auto& level : levels_) {
    uint64_t& word = level[at >> 6];
    uint64_t bit = uint64_t{1} << (at & 63);
    if (word & bit) return;  // the levels above are set already
    word |= bit;
    at >>= 6;
  }
}

void TPoolFreeSet::Unmark(uint32_t index) {
  uint64_t at = index;
  for (auto& level : levels_) {
    uint64_t& word = level[at >> 6];
    word &= ~(uint64_t{1} << (at & 63));
    if (word != 0) return;  // the word still has candidates: the levels above stay
    at >>= 6;
  }
}

int64_t TPoolFreeSet::FirstFromTheTop() const {
  // Down from the top level: the first set bit of each level names the word
  // of the level below that holds the first candidate.
  uint64_t word = 0;
  for (size_t level = levels_.size(); level-- > 0;) {
    const std::vector<uint64_t>& bits = levels_[level];
    if (word >= bits.size()) return -1;
    uint64_t w = bits[word];
    if (level + 1 == levels_.size()) {
      // The top level may span several words.
      while (w == 0 && ++word < bits.size()) w = bits[word];
      if (w == 0) return -1;
    }
    if (w == 0) return -1;
    word = (word << 6) | static_cast<uint64_t>(std::countr_zero(w));
  }
  hint_ = word;
  return static_cast<int64_t>(word);
}

void NoteBlockUnreferenced(THeapAddr block) {
  TScriptClass* cls = ClassById(ObjectAtAddr(block)->classId);
  // A block handed to another class (one whose class went away) is in no
  // pool of its new class: its index word names nothing there.
  if (!cls || cls->instanceSize < 0) return;
  uint32_t index = PoolIndexWord(block, cls->instanceSize);
  if (index < cls->pool.size() && cls->pool[index] == block) cls->freeSet.Mark(index);
}

}  // namespace lumov
