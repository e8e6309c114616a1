#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/core/frame_pump.h"

namespace lumov {
namespace {

std::function<bool()> pumpStep;
std::function<int()> pumpFinish;

void AnimationFrame() {
  if (pumpStep()) return;
  emscripten_cancel_main_loop();
  int status = pumpFinish();
  std::fflush(nullptr);
  EM_ASM(
      {
        if (Module.onPlayerExit) Module.onPlayerExit($0);
      },
      status);
  emscripten_force_exit(status);
}

}  // namespace

int PumpFrames(std::function<bool()> step, std::function<int()> finish) {
  pumpStep = std::move(step);
  pumpFinish = std::move(finish);
  // fps 0: the browser's animation frames; true: this call does not return,
  // so the caller's objects live on while the frames run.
  emscripten_set_main_loop(AnimationFrame, 0, true);
  return 0;
}

bool HostPacesFrames() {
  return true;
}

}  // namespace lumov
