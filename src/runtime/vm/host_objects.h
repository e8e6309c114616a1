// Host objects: everything a tvNative value may hold (lists, string bodies,
// processes, classes, methods, resources, hash tables, panels, streams ...).
// Each is registered in one slot table; a value carries a 32-bit handle made of
// a 24-bit slot index and an 8-bit generation. Lookups check range, generation
// and kind, so a forged or stale handle never reaches a freed or wrong object.
#pragma once

#include <cstdint>

namespace lumov {

using THostHandle = uint32_t;  // 0 is never a valid handle

// The kinds the kernel tells apart in checked lookups. A kind names the most
// derived family a native needs; LookupHost(handle, kind) matches exactly.
enum class THostKind : uint8_t {
  kOther = 0,
  kList,
  kString,
  kProcess,
  kClass,
  kFunction,
  kResource,
  kHashTable,
  kPanel,
  kStream,
  kElement,
  kSprite,
};

class THostObject {
 public:
  explicit THostObject(THostKind kind);
  virtual ~THostObject();
  THostObject(const THostObject&) = delete;
  THostObject& operator=(const THostObject&) = delete;

  // The type name that the text of a native value shows (TList, TfString ...).
  virtual const char* TypeName() const = 0;

  THostHandle Handle() const { return handle_; }
  THostKind Kind() const { return kind_; }

  // Gives the object a new handle in its slot: every handle to it so far
  // becomes stale (used when an object is recycled for a new use).
  void ReissueHandle();

 private:
  THostHandle handle_;
  THostKind kind_;
};

namespace host_detail {
struct TSlot {
  THostObject* object = nullptr;
  uint8_t generation = 1;
  THostKind kind = THostKind::kOther;
};
// The slot table as the lookups read it, kept current by the table.
extern const TSlot* slots;
extern uint32_t slotCount;
}  // namespace host_detail

// The object behind a handle, or nullptr when the handle is not live.
inline THostObject* LookupHost(THostHandle handle) {
  uint32_t index = handle >> 8;
  if (index == 0 || index >= host_detail::slotCount) return nullptr;
  const host_detail::TSlot& slot = host_detail::slots[index];
  return slot.generation == static_cast<uint8_t>(handle) ? slot.object : nullptr;
}

// The object when it is live and of the given kind, else nullptr.
inline THostObject* LookupHost(THostHandle handle, THostKind kind) {
  uint32_t index = handle >> 8;
  if (index == 0 || index >= host_detail::slotCount) return nullptr;
  const host_detail::TSlot& slot = host_detail::slots[index];
  return slot.generation == static_cast<uint8_t>(handle) && slot.kind == kind ? slot.object
                                                                              : nullptr;
}

// Typed lookup: the object when it is live and of type T (or derived).
template <class T>
T* LookupHostAs(THostHandle handle) {
  return dynamic_cast<T*>(LookupHost(handle));
}

// Number of live host objects (for tests and statistics).
uint32_t LiveHostObjects();

}  // namespace lumov
