/*
 * Runs the steps back to back on the calling thread, then passes on finish's result.
 */
#include "platform/core/frame_pump.h"

namespace lumov {

int PumpFrames(std::function<bool()> step, std::function<int()> finish) {
  while (step()) {
  }
  return finish();
}

bool HostPacesFrames() {
  return false;
}

}  // namespace lumov
