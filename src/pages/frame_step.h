// The frame manager's round over the page's processes, done by the kernel:
// each character's process runs its slice in the order the list keeps them,
// without the frame manager spending instructions of its own slice on every
// character.
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

// FrameManager._n_stepProcesses (list, from): answers the index where the
// round stopped (see frame_step.cpp).
const TNativeGroup& FrameStepNatives();

}  // namespace lumov
