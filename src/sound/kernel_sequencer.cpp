#include "sound/kernel_sequencer.h"

namespace lumov {
namespace {

TVaronel* gSequencer = nullptr;

}  // namespace

TVaronel* KernelSequencer() {
  return gSequencer;
}
void SetKernelSequencer(TVaronel* sequencer) {
  gSequencer = sequencer;
}

}  // namespace lumov
