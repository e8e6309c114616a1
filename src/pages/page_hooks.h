// What loading, running and stopping a page asks of the layers above the
// resource tree: the draw list and the patterns (graphics), the main window's
// loading indicator and stopped flag, the debugger window, the sequencer.
// The host installs the routines at start-up; every hook may be absent, and
// then that step is left out (headless tools run pages without any of them).
#pragma once

#include <string>
#include <vector>

namespace lumov {

class TResource;

struct TPageHooks {
  // Destroys every sprite of the draw list.
  void (*destroyDrawList)() = nullptr;
  // Cuts the pattern list back to the kernel's own patterns, initializes the
  // page's pattern list (nullptr when the page has none) and refreshes the
  // patterns; answers whether the page's patterns were initialized. Without
  // the hook the page's list is initialized as any subtree is.
  bool (*loadPagePatterns)(TResource* pagePatterns) = nullptr;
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
  // The music sequencer's timer, started when a page opens for design.
  void (*startSequencerTimer)() = nullptr;
};

TPageHooks& PageHooks();

}  // namespace lumov
