// TfObject: a script object record in its class's pool on the script heap —
// reference count (-1 marks a free pool block), collector mark counter, class,
// then one value cell per field. The record's heap address is the object's
// handle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/vm/value.h"

namespace lumov {

class TScriptClass;

struct TfObject {
  int32_t refcount;
  int32_t marks;
  uint32_t classId;  // index in the class table (ClassById)

  static constexpr uint32_t kHeaderSize = 12;

  TValue* Fields() {
    return reinterpret_cast<TValue*>(reinterpret_cast<uint8_t*>(this) + kHeaderSize);
  }
  TValue& Field(uint32_t i) { return Fields()[i]; }
  THeapAddr Handle() const { return HeapAddrOf(this); }
  TScriptClass* Class() const;
};
static_assert(sizeof(TfObject) == TfObject::kHeaderSize);
static_assert(offsetof(TfObject, refcount) == 0);  // AddRef/Release rely on it

inline TfObject* ObjectAtAddr(THeapAddr addr) {
  return HeapPtr<TfObject>(addr);
}

// Object handles handed in by scripts as plain integers: the object when the
// handle names the start of a pool block that holds a live object (count >= 0),
// else nullptr. Never reads memory that is not a pool block.
TfObject* ValidatedObject(uint32_t handle);

// The index of pool block starts behind ValidatedObject.
void IndexPoolBlock(THeapAddr block);
void UnindexPoolBlock(THeapAddr block);

}  // namespace lumov
