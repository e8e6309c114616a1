/*
 * Handlers keep the slider state here and pass it to the sequencer; without one, only that state
 * changes.
 */
#include "sound/sound_calibration.h"

#include <algorithm>

#include "platform/core/kernel_context.h"
#include "sound/kernel_sequencer.h"
#include "sound/varonel.h"

namespace lumov {

void TSoundCalibration::Show() {
  // position_ is not reset, so reopening resumes at the last confirmed offset.
  visible_ = true;
  if (TVaronel* sequencer = KernelSequencer()) {
    sequencer->Synthesizer().Open();
    sequencer->Calibration(kTestLevel, position_);
  }
}

void TSoundCalibration::SetPosition(int32_t position) {
  // Out-of-range input lands on the nearest end: 12000 becomes 10000, -5 becomes 0.
  position_ = std::clamp(position, kSliderMin, kSliderMax);
  if (TVaronel* sequencer = KernelSequencer()) sequencer->Calibration(kTestLevel, position_);
}

void TSoundCalibration::Confirm() {
  // Level 0 replaces kTestLevel while position_ is sent again unchanged.
  if (TVaronel* sequencer = KernelSequencer()) sequencer->Calibration(0, position_);
  visible_ = false;
}

void TSoundCalibration::IdleStep() {
  if (!visible_) return;
  if (TVaronel* sequencer = KernelSequencer()) sequencer->Tick();
}

TSoundCalibration& SoundCalibration() {
  return KernelValue<TSoundCalibration, TKernelSlot::kSoundCalibration>();
}

}  // namespace lumov
