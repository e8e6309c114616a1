// The one sequencer of the running kernel. The host owns it (it lives with
// the main window) and installs it here; the sound natives reach it through
// this accessor. nullptr while there is none: the natives then do nothing.
#pragma once

namespace lumov {

class TVaronel;

TVaronel* KernelSequencer();
void SetKernelSequencer(TVaronel* sequencer);

}  // namespace lumov
