#include "sound/kernel_sequencer.h"

#include "sound/varonel.h"

namespace lumov {
namespace {

TVaronel* kernelSequencer = nullptr;

}  // namespace

TVaronel* KernelSequencer() {
  return kernelSequencer;
}
void SetKernelSequencer(TVaronel* sequencer) {
  kernelSequencer = sequencer;
}

void TickKernelSequencer() {
  if (kernelSequencer) kernelSequencer->Tick();
}

}  // namespace lumov
