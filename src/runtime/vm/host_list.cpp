/*
 * Stores list elements in separately allocated heap cells while the vector holds their addresses,
 * so an insertion or removal shifts addresses and leaves the other cells in place. Add and Insert
 * put a counted copy into a new cell, Remove hands that count to its caller, and Clear gives it
 * up.
 */
#include "runtime/vm/host_list.h"

#include "runtime/vm/counters.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {

THeapAddr NewElementCell() {
  THeapAddr cell = HeapAlloc(sizeof(TValue));
  ++Counters().liveElementCells;
  ++Counters().elementCellsAllocated;
  return cell;
}

void FreeElementCell(THeapAddr cell) {
  HeapFree(cell, sizeof(TValue));
  --Counters().liveElementCells;
  --Counters().elementCellsAllocated;
}

void RaiseListIndexError(int64_t index) {
  RaiseRuntimeError("List index out of bounds (" + std::to_string(index) + ")");
}

TList::TList() : THostObject(THostKind::kList) {}

TList::~TList() {
  for (THeapAddr c : cells_) FreeElementCell(c);
}

TValue& TList::At(int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(cells_.size())) RaiseListIndexError(i);
  return *HeapPtr<TValue>(cells_[static_cast<size_t>(i)]);
}

void TList::Add(const TValue& v) {
  THeapAddr cell = NewElementCell();
  AssignValue(*HeapPtr<TValue>(cell), &v);
  cells_.push_back(cell);
}

void TList::Insert(int64_t i, const TValue& v) {
  // An index equal to the size appends: with 3 elements, 3 is accepted and 4 raises.
  if (i < 0 || i > static_cast<int64_t>(cells_.size())) RaiseListIndexError(i);
  THeapAddr cell = NewElementCell();
  AssignValue(*HeapPtr<TValue>(cell), &v);
  cells_.insert(cells_.begin() + i, cell);
}

TValue TList::Remove(int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(cells_.size())) RaiseListIndexError(i);
  THeapAddr cell = cells_[static_cast<size_t>(i)];
  cells_.erase(cells_.begin() + i);
  TValue v = *HeapPtr<TValue>(cell);
  FreeElementCell(cell);
  return v;
}

void TList::Clear() {
  while (!cells_.empty()) {
    // The cell leaves the list and is freed before Release, so whatever Release sets off finds no
    // freed cell here.
    THeapAddr cell = cells_.back();
    cells_.pop_back();
    TValue v = *HeapPtr<TValue>(cell);
    FreeElementCell(cell);
    Release(v);
  }
}

}  // namespace lumov
