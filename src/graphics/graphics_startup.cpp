/*
 * Joins pattern resources and joystick latches to the kernel at start-up.
 */
#include "graphics/graphics_natives.h"
#include "graphics/pattern_resource.h"

namespace lumov {

void InstallGraphicsKernelHooks() {
  RegisterPatternResourceKind();
  InstallJoystickLatchClearing();
}

}  // namespace lumov
