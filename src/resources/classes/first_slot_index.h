// The first slot of each name symbol in a list that grows at its end (a
// class's methods or fields), so that looking a name up in a class of many
// thousand methods does not scan them all. The list stays the truth: an index
// that no longer matches it is built again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace lumov {

class TFirstSlotIndex {
 public:
  // The first slot i < count with symbolAt(i) == symbol, or -1.
  template <class SymbolAt>
  int32_t Find(int32_t symbol, size_t count, const SymbolAt& symbolAt) {
    // Short lists are quicker to scan than to index.
    if (count < kIndexFrom) {
      for (size_t i = 0; i < count; ++i) {
        if (symbolAt(i) == symbol) return static_cast<int32_t>(i);
      }
      return -1;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (indexed_ > count || attempt == 1) Clear();
      for (; indexed_ < count; ++indexed_) {
        first_.emplace(symbolAt(indexed_), static_cast<int32_t>(indexed_));
      }
      auto it = first_.find(symbol);
      if (it == first_.end()) return -1;
      if (symbolAt(static_cast<size_t>(it->second)) == symbol) return it->second;
      // The list was changed in place: index it again.
    }
    return -1;
  }

  // The list was emptied or rewritten.
  void Clear() {
    first_.clear();
    indexed_ = 0;
  }

 private:
  static constexpr size_t kIndexFrom = 32;
  std::unordered_map<int32_t, int32_t> first_;
  size_t indexed_ = 0;
};

}  // namespace lumov
