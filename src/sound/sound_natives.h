// The natives of the script classes SoundEffect (WAVE files played as
// one-shot sounds), BGM (background music: ".vnl" sequences or MIDI files)
// and MediaPlayer (direct control of the sequencer and the synthesizer).
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& SoundEffectNatives();
const TNativeGroup& MediaPlayerNatives();
const TNativeGroup& BgmNatives();

// Registration of the three groups: raises ERuntimeError with the text "?"
// when one of the classes SoundEffect, BGM, MediaPlayer is missing from the
// resource tree (nothing is bound then); otherwise installs the kernel's
// sound file reader (sound files go through the kernel's file layer) and
// binds SoundEffect, MediaPlayer and BGM in that order.
void BindSoundNatives();

}  // namespace lumov
