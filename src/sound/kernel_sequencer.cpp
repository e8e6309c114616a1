/*
 * Holds one sequencer pointer and a timer flag for the whole program; nothing here deletes the
 * sequencer, and a tick without one does nothing.
 */
#include "sound/kernel_sequencer.h"

#include "sound/varonel.h"

namespace lumov {
namespace {

TVaronel* kernelSequencer = nullptr;
bool timerRunning = false;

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

void StartKernelSequencerTimer() {
  timerRunning = true;
}
bool KernelSequencerTimerRunning() {
  return timerRunning;
}

}  // namespace lumov
