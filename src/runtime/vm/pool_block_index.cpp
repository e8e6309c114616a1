// One bit per 8-byte granule of the script heap marks the start of an object
// pool block. The bitmap (64 MiB of address space for a 4 GiB heap, less for
// a smaller one) is reserved once; the OS commits only the pages that hold
// set bits.
#include <cstdint>
#include <new>

#include "platform/core/kernel_context.h"
#include "platform/core/virtual_memory.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"

namespace lumov {
namespace {

// Reserved once for the process, beside the heap's region.
uint64_t* Bitmap() {
  static uint64_t* bits = [] {
    HeapBase();  // the heap's size decides the bitmap's
    void* p = ReserveAddressSpace(ScriptHeapSize() / 8 / 8);
    if (!p) throw std::bad_alloc();
    return static_cast<uint64_t*>(p);
  }();
  return bits;
}

// The kernel's marks in the bitmap: ending the kernel clears them, as its heap
// is given back.
struct TPoolIndexMarks {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kPoolIndex;
  TPoolIndexMarks() = default;
  TPoolIndexMarks(const TPoolIndexMarks&) = delete;
  TPoolIndexMarks& operator=(const TPoolIndexMarks&) = delete;
  ~TPoolIndexMarks() {
    const size_t page = PageSize();
    DiscardPages(Bitmap(), (ScriptHeapSize() / 8 / 8 + page - 1) / page * page);
  }
};

}  // namespace

void IndexPoolBlock(THeapAddr block) {
  KernelPart<TPoolIndexMarks>();
  uint32_t granule = block >> 3;
  Bitmap()[granule >> 6] |= uint64_t{1} << (granule & 63);
}

void UnindexPoolBlock(THeapAddr block) {
  uint32_t granule = block >> 3;
  Bitmap()[granule >> 6] &= ~(uint64_t{1} << (granule & 63));
}

TfObject* ValidatedObject(uint32_t handle) {
  if (handle == 0 || (handle & 7) != 0 || handle >= ScriptHeapSize()) return nullptr;
  uint32_t granule = handle >> 3;
  if (!(Bitmap()[granule >> 6] & (uint64_t{1} << (granule & 63)))) return nullptr;
  TfObject* o = ObjectAtAddr(handle);
  if (o->refcount < 0 || !ClassById(o->classId)) return nullptr;
  return o;
}

}  // namespace lumov
