// The host's process-wide state that several parts of the kernel read and
// set (the frame loop, the main window, the page loader, the debugger), and
// access to the script globals the host reads and writes ($screenWidth, $mouseX ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/kernel_context.h"
#include "runtime/vm/value.h"

namespace lumov {

struct THostState {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kHostState;
  bool booting = false;  // from the first paint to the end of start-up
  bool booted = false;   // start-up has completed
  // No successfully compiled page is running (set at start; the page loader
  // clears it when a page compiles and sets it when one fails).
  bool stopped = true;
  bool designMode = false;        // the page runs Boot.design, not execute
  bool drawingSuspended = false;  // a drawing failure; the next paint clears it
  // The run going on (or just finished) is the one that draws; drawing
  // natives do nothing while it is clear. Set when the window is made.
  bool drawingFrame = true;
  // An error reached the frame loop since the last page load; the sequencer
  // is not ticked while it is set. A page load clears it.
  bool scriptError = false;
  bool closing = false;  // the main window is closing: the program ends
};
inline THostState& HostState() {
  return KernelPart<THostState>();
}

// Sets HostState().drawingFrame and the drawing natives' own flag together.
void SetHostDrawingFrame(bool drawing);

// The cell of a global of the resource tree, made in usrglobal when missing;
// nullptr when there is no tree (or no usrglobal list).
TValue* GlobalCell(std::string_view name);
// Replaces the global's value with the integer; nothing without a tree.
void SetGlobalInt(std::string_view name, int32_t value);
// The global read as an integer (null, missing or not a number: 0).
int32_t GlobalInt(std::string_view name);
// The global is true (as an if statement sees it).
bool GlobalTrue(std::string_view name);

}  // namespace lumov
