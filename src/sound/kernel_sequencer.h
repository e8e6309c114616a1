// The kernel's one sequencer component. The host makes it (on the audio
// device or the virtual one) and sets it here; the sound natives and
// everything else that ticks or plays music reach it through this accessor.
#pragma once

namespace lumov {

class TVaronel;

// nullptr until the host has set one (and after it has gone).
TVaronel* KernelSequencer();
void SetKernelSequencer(TVaronel* sequencer);

// One tick of the kernel sequencer, when there is one.
void TickKernelSequencer();

// The sequencer's own timer (the host ticks the sequencer on it once its
// interval has passed): off until start-up or a page opening for design
// starts it; it then runs for the rest of the program.
void StartKernelSequencerTimer();
bool KernelSequencerTimerRunning();

}  // namespace lumov
