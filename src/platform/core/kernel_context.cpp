#include "platform/core/kernel_context.h"

namespace lumov {

TKernel* gCurrentKernel = nullptr;

TKernel& ProcessKernel() {
  // Never destroyed: the process's kernel lives until the program ends, as
  // its resource tree always has; ending it at exit would run script code
  // (onDestroy) while the process is already dismantling itself.
  static auto* kernel = new TKernel();
  if (gCurrentKernel == nullptr) gCurrentKernel = kernel;
  return *kernel;
}

void TKernel::End() {
  // A destructor may ask for a part again; what it makes is destroyed too.
  // A part's destructor still finds the part itself; another part it asks
  // for again is made afresh and destroyed in turn.
  while (!order_.empty()) {
    TSlot& slot = slots_[order_.back()];
    order_.pop_back();
    if (slot.object != nullptr) slot.destroy(slot.object);
    slot = TSlot{};
  }
  ++generation_;
}

}  // namespace lumov
