// The first slot of each name symbol in a list that grows at its end (a
// class's methods or fields), so that looking a name up in a class of many
// thousand methods does not scan them all. The list stays the truth: an index
// that no longer matches it is built again.
//
// The index is a flat table with linear probing: every class of the kernel
// library inherits enough methods to be indexed, so boot builds some forty of
// them, and a table of nodes cost an allocation per method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
        Insert(symbolAt(indexed_), static_cast<int32_t>(indexed_));
      }
      const int32_t slot = Lookup(symbol);
      if (slot < 0) return -1;
      if (symbolAt(static_cast<size_t>(slot)) == symbol) return slot;
      // The list was changed in place: index it again.
    }
    return -1;
  }

  // The list was emptied or rewritten.
  void Clear() {
    table_.clear();
    used_ = 0;
    indexed_ = 0;
  }

 private:
  struct TEntry {
    int32_t symbol = 0;
    int32_t slot = -1;  // -1: an empty entry
  };

  size_t Home(int32_t symbol) const {
    return (static_cast<uint32_t>(symbol) * 0x9E3779B9u) & (table_.size() - 1);
  }

  // Keeps the first slot of a symbol: a later one of the same symbol is not
  // stored.
  void Insert(int32_t symbol, int32_t slot) {
    if ((used_ + 1) * 2 > table_.size()) Grow();
    for (size_t i = Home(symbol);; i = (i + 1) & (table_.size() - 1)) {
      TEntry& e = table_[i];
      if (e.slot < 0) {
        e = {symbol, slot};
        ++used_;
        return;
      }
      if (e.symbol == symbol) return;
    }
  }

  int32_t Lookup(int32_t symbol) const {
    if (table_.empty()) return -1;
    for (size_t i = Home(symbol);; i = (i + 1) & (table_.size() - 1)) {
      const TEntry& e = table_[i];
      if (e.slot < 0) return -1;
      if (e.symbol == symbol) return e.slot;
    }
  }

  void Grow() {
    std::vector<TEntry> old;
    old.swap(table_);
    table_.assign(old.empty() ? 64 : old.size() * 2, TEntry{});
    used_ = 0;
    // Each symbol is held once, with its first slot.
    for (const TEntry& e : old) {
      if (e.slot >= 0) Insert(e.symbol, e.slot);
    }
  }

  static constexpr size_t kIndexFrom = 32;
  std::vector<TEntry> table_;
  size_t used_ = 0;
  size_t indexed_ = 0;
};

}  // namespace lumov
