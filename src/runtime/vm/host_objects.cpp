#include "runtime/vm/host_objects.h"

#include <deque>
#include <new>
#include <vector>

#include "platform/core/kernel_context.h"

namespace lumov {
namespace {

constexpr uint32_t kMaxSlots = 1u << 24;

using host_detail::TSlot;

// The kernel's table; the lookups read it through host_detail's view, which
// the table keeps current and takes back when the kernel ends.
struct TSlotTable {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kHostObjects;
  TSlotTable() { Publish(); }
  TSlotTable(const TSlotTable&) = delete;
  TSlotTable& operator=(const TSlotTable&) = delete;
  // What the kernel's scripts still held when it ended goes with it.
  ~TSlotTable() {
    for (size_t i = 1; i < slots.size(); ++i) delete slots[i].object;
    host_detail::slots = nullptr;
    host_detail::slotCount = 0;
  }
  void Publish() const {
    host_detail::slots = slots.data();
    host_detail::slotCount = static_cast<uint32_t>(slots.size());
  }

  std::vector<TSlot> slots{1};  // slot 0 is never used: handle 0 means none
  // Freed slots are reused oldest first, so a stale handle stays detectable
  // for as long as possible before its slot's generation comes round again.
  std::deque<uint32_t> freeSlots;
  uint32_t live = 0;
};

TSlotTable& Table() {
  return KernelPart<TSlotTable>();
}

THostHandle MakeHandle(uint32_t index, uint8_t generation) {
  return (index << 8) | generation;
}

}  // namespace

namespace host_detail {
const TSlot* slots = nullptr;
uint32_t slotCount = 0;
}  // namespace host_detail

THostObject::THostObject(THostKind kind) : kind_(kind) {
  TSlotTable& t = Table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.front();
    t.freeSlots.pop_front();
  } else {
    if (t.slots.size() >= kMaxSlots) throw std::bad_alloc();
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
    t.Publish();
  }
  TSlot& slot = t.slots[index];
  slot.object = this;
  slot.kind = kind;
  handle_ = MakeHandle(index, slot.generation);
  ++t.live;
}

void THostObject::ReissueHandle() {
  // The table owns the slots; the lookups' view of them is const only to keep
  // readers from writing, so this goes straight to it without the table.
  TSlot& slot = const_cast<TSlot&>(host_detail::slots[handle_ >> 8]);
  slot.generation = static_cast<uint8_t>(slot.generation + 1);
  if (slot.generation == 0) slot.generation = 1;
  handle_ = MakeHandle(handle_ >> 8, slot.generation);
}

THostObject::~THostObject() {
  TSlotTable& t = Table();
  uint32_t index = handle_ >> 8;
  // An object an ended kernel left behind has no slot in this one.
  if (index >= t.slots.size() || t.slots[index].object != this) return;
  TSlot& slot = t.slots[index];
  slot.object = nullptr;
  // A new generation makes every handle to the old object stale; generation 0
  // is skipped so that no handle of slot 0.. is ever 0.
  slot.generation = static_cast<uint8_t>(slot.generation + 1);
  if (slot.generation == 0) slot.generation = 1;
  t.freeSlots.push_back(index);
  --t.live;
}

uint32_t LiveHostObjects() {
  return Table().live;
}

}  // namespace lumov
