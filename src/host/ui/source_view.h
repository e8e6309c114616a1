// The debugger window's source tab: the class source with line numbers, the
// statement a stopped character is at, breakpoints set by a click on a line
// number (or F9 on the cursor line), the run commands (F5 continue, F10 step
// over, F11 step into, Shift+F11 step out, pause, run to the cursor line),
// the call stack with each frame selectable, the variables of the selected
// frame by scope, a watch list and the breakpoints with their conditions.
// It draws the source debugger's state and calls its commands. While a
// character is stopped, the window's front end holds the game in a loop of
// window messages, as the break loop does.
#pragma once

#include <cstdint>

#include "host/ui/source_debugger.h"

namespace lumov {

// Draws the tab's contents inside the debugger window.
void DrawSourceView();
// A stop happened since the last frame: the debugger window shows the
// source tab (answers it once per stop).
bool SourceViewWantsFront();

// The debugger keys while a character is stopped (F5, F10, F11, Shift+F11)
// and F9 while the window is open; true when the key was a debugger key.
bool SourceViewKey(int32_t virtualKey, bool shift);

// The window's front end of the source debugger: a stop shows the debugger
// window and handles window messages until a run command is given (or the
// application closes).
class TWindowDebugFrontEnd final : public TDebugFrontEnd {
 public:
  TWindowDebugFrontEnd(void (*show)(), bool (*handleMessage)())
      : show_(show), handleMessage_(handleMessage) {}
  void Stopped(const TStopInfo& stop) override;

 private:
  void (*show_)();
  bool (*handleMessage_)();
};

}  // namespace lumov
