// What loading, running and stopping a page asks of the host above it: the
// main window's loading indicator and flags, and the debugger window. The
// host installs the routines in one place at start-up (host/player_wiring);
// every hook may be absent, and then that step is left out (headless tools
// run pages without any of them).
#pragma once

#include <string>
#include <vector>

namespace lumov {

struct TPageHooks {
  // The main window: the loading indicator (forced on / hidden), the stopped
  // flag, showing the window, and whether the screen size follows the window.
  void (*loadingIndicator)(bool on) = nullptr;
  void (*setStopped)(bool stopped) = nullptr;
  void (*showMainWindow)() = nullptr;
  void (*screenFollowsWindow)(bool follow) = nullptr;
  // The frame loop: a page load clears its script-error flag.
  void (*pageLoaded)() = nullptr;
  // The debugger window: its stopped flag is cleared when a page runs; its
  // object list is cleared before the collections of a stop; its file list
  // is replaced when a project opens; it is refreshed after a page switch
  // into design mode.
  void (*clearDebuggerStopped)() = nullptr;
  void (*clearDebuggerObjects)() = nullptr;
  void (*setDebuggerFiles)(const std::vector<std::string>& lines) = nullptr;
  void (*refreshDebugger)() = nullptr;
};

TPageHooks& PageHooks();

}  // namespace lumov
