// The script side of the graphics subsystem: the native groups to bind at
// boot and the start-up hooks they rely on.
//
// Native groups, each for binding by name (BindNatives):
//   SpriteNatives()         classes.scr.Sprite  — drawing into the draw list
//   SpriteObjectNatives()   classes.lang.Object — setAdjust, pset
//   JoystickNatives()       JoyStick            — polled game controllers
//   PanelNatives()          Panel               — off-screen pictures
//   MouseManagerNatives()   MouseManager        — the system cursor
#pragma once

#include <cstdint>

#include "platform/input/joystick_source.h"
#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& SpriteNatives();
const TNativeGroup& SpriteObjectNatives();
const TNativeGroup& JoystickNatives();
const TNativeGroup& PanelNatives();
const TNativeGroup& MouseManagerNatives();

// Installs what the graphics natives need from the layers below: counted
// sprite owners (a sprite holds its owner until the draw list lets it go),
// the pattern resource kind of the markup (tag "cpattern"), and the clearing
// of the joysticks' poll latches by getkey(). Call once at start-up, before
// the kernel resources are read.
void InstallGraphicsKernelHooks();

// ---- Joysticks ----

// Where the JoyStick natives read controllers; nullptr restores the default,
// NoJoystickSource() (headless). The source must outlive its use.
void SetJoystickSource(TJoystickSource* source);
// Back to the start state: calibration 20000..45000, flags, counters, latches
// and the last reading cleared.
void ResetJoysticks();
// Whether joystick j (reduced to its lowest bit) was polled since getkey()
// last cleared the latches.
bool JoystickPolled(int32_t joystick);
// Lets getkey() clear the latches (part of InstallGraphicsKernelHooks).
void InstallJoystickLatchClearing();

}  // namespace lumov
