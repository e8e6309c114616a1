#include "platform/core/kernel_context.h"

#include <cstdio>
#include <cstdlib>

namespace lumov {

TKernel& CurrentKernel() {
  // Never destroyed: the process's kernel lives until the program ends, as
  // its resource tree always has; ending it at exit would run script code
  // (onDestroy) while the process is already dismantling itself.
  static auto* kernel = new TKernel();
  return *kernel;
}

void TKernel::SlotTakenTwice(TKernelSlot slot) {
  std::fprintf(stderr, "two kinds of kernel part name slot %d of the kernel context\n",
               static_cast<int>(slot));
  std::abort();
}

void TKernel::End() {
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
