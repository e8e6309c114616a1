/*
 * Takes a page down in order: its drawing, its process, then the memory nothing reaches any more.
 */
#include "pages/program_stop.h"

#include "graphics/frame_draw_list.h"
#include "resources/tree/resource.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/process.h"

namespace lumov {

void StopProgram() {
  FrameDrawList().Clear();
  if (TProcess* root = RunState().rootProcess) {
    // Cleared before Destroy, so nothing run by it finds a dying root process.
    RunState().rootProcess = nullptr;
    Destroy(root);
  }
  KernelHost().ClearDebuggerObjects();
  Collect(true);
  Collect(false);
}

void StopAll() {
  StopProgram();
  if (TResource* root = RootResource()) root->ForgetScriptRefs();
}

}  // namespace lumov
