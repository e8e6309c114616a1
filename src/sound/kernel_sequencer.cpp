#include "sound/kernel_sequencer.h"

#include "platform/core/kernel_context.h"
#include "sound/varonel.h"

namespace lumov {
namespace {

// The sequencer the host made for the kernel (not owned), and whether its timer runs.
struct TKernelSequencer {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kSequencer;
  TVaronel* kernelSequencer = nullptr;
  bool timerRunning = false;
};
TKernelSequencer& Sequencer() {
  return KernelPart<TKernelSequencer>();
}

}  // namespace

TVaronel* KernelSequencer() {
  return Sequencer().kernelSequencer;
}
void SetKernelSequencer(TVaronel* sequencer) {
  Sequencer().kernelSequencer = sequencer;
}

void TickKernelSequencer() {
  if (Sequencer().kernelSequencer) Sequencer().kernelSequencer->Tick();
}

void StartKernelSequencerTimer() {
  Sequencer().timerRunning = true;
}
bool KernelSequencerTimerRunning() {
  return Sequencer().timerRunning;
}

}  // namespace lumov
