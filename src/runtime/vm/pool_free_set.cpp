#include "runtime/vm/pool_free_set.h"

#include <bit>
#include <utility>

#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"

namespace lumov {
namespace {

uint32_t HashOf(THeapAddr block, size_t mask) {
  // Blocks are 8-byte aligned; a multiplicative hash spreads the rest.
  return static_cast<uint32_t>(((block >> 3) * 0x9E3779B1u) & mask);
}

}  // namespace

void TPoolFreeSet::Clear() {
  levels_.clear();
  keys_.clear();
  values_.clear();
  used_ = 0;
  newest_ = -1;
  hint_ = 0;
  lastBlock_[0] = lastBlock_[1] = 0;
}

void TPoolFreeSet::GrowIndex() {
  std::vector<THeapAddr> oldKeys = std::move(keys_);
  std::vector<uint32_t> oldValues = std::move(values_);
  size_t size = oldKeys.empty() ? 64 : oldKeys.size() * 2;
  keys_.assign(size, 0);
  values_.assign(size, 0);
  size_t mask = size - 1;
  for (size_t i = 0; i < oldKeys.size(); ++i) {
    if (oldKeys[i] == 0) continue;
    size_t at = HashOf(oldKeys[i], mask);
    while (keys_[at] != 0) at = (at + 1) & mask;
    keys_[at] = oldKeys[i];
    values_[at] = oldValues[i];
  }
}

int64_t TPoolFreeSet::IndexOf(THeapAddr block) const {
  if (keys_.empty()) return -1;
  size_t mask = keys_.size() - 1;
  for (size_t at = HashOf(block, mask);; at = (at + 1) & mask) {
    if (keys_[at] == block) return values_[at];
    if (keys_[at] == 0) return -1;
  }
}

void TPoolFreeSet::Append(THeapAddr block, uint32_t index) {
  if ((used_ + 1) * 2 > keys_.size()) GrowIndex();
  size_t mask = keys_.size() - 1;
  size_t at = HashOf(block, mask);
  while (keys_[at] != 0 && keys_[at] != block) at = (at + 1) & mask;
  if (keys_[at] == 0) ++used_;
  keys_[at] = block;
  values_[at] = index;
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

void TPoolFreeSet::Mark(THeapAddr block) {
  if (block == lastBlock_[0]) {
    SetBit(lastIndex_[0]);
    return;
  }
  if (block != lastBlock_[1]) {
    int64_t index = IndexOf(block);
    if (index < 0) return;
    lastBlock_[1] = block;
    lastIndex_[1] = static_cast<uint32_t>(index);
  }
  // The one marked now comes first.
  std::swap(lastBlock_[0], lastBlock_[1]);
  std::swap(lastIndex_[0], lastIndex_[1]);
  SetBit(lastIndex_[0]);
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
  if (cls) cls->freeSet.Mark(block);
}

}  // namespace lumov
