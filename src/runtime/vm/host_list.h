// TList: the host list behind an Array's _x field. Each entry is the heap
// address of a separately allocated 8-byte element cell, which holds a counted
// reference when it holds an object.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/vm/host_objects.h"
#include "runtime/vm/value.h"

namespace lumov {

class TList : public THostObject {
 public:
  TList();
  // Frees the remaining element cells without releasing what they hold (the
  // natives release before freeing).
  ~TList() override;
  const char* TypeName() const override { return "TList"; }

  uint32_t Count() const { return static_cast<uint32_t>(cells_.size()); }
  // Element i; raises the list's index error when i is out of range.
  TValue& At(int64_t i);
  TValue& AtUnchecked(uint32_t i) { return *HeapPtr<TValue>(cells_[i]); }

  // Appends / inserts a new cell holding a counted copy of v.
  void Add(const TValue& v);
  void Insert(int64_t i, const TValue& v);  // 0 <= i <= Count(), else the index error
  // Removes element i; answers its value (its count moves to the caller).
  TValue Remove(int64_t i);
  // Releases and frees every cell.
  void Clear();

 private:
  std::vector<THeapAddr> cells_;
};

// A fresh element cell (null) and its return, with the cell counters.
THeapAddr NewElementCell();
void FreeElementCell(THeapAddr cell);

// The error of a list index outside the list.
[[noreturn]] void RaiseListIndexError(int64_t index);

// The list behind a native value, or nullptr when it names no live list.
inline TList* ListOf(const TValue& v) {
  return v.tag == tvNative ? static_cast<TList*>(LookupHost(v.payload, THostKind::kList)) : nullptr;
}

}  // namespace lumov
