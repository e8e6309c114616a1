/*
 * Runs the three graphics registrations in a row, passing nothing between them.
 */
#include "graphics/graphics_natives.h"
#include "graphics/pattern_resource.h"

namespace lumov {

void InstallGraphicsKernelHooks() {
  InstallSpriteOwnerCounting();
  RegisterPatternResourceKind();
  InstallJoystickLatchClearing();
}

}  // namespace lumov
