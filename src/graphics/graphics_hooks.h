// Services the graphics subsystem calls in the host and the sound subsystem,
// which sit above or beside it. They install the real routines at start-up;
// until then the status text and the sequencer tick do nothing and message
// boxes become console lines.
#pragma once

#include <string_view>

namespace lumov {

struct TGraphicsHooks {
  void (*statusText)(std::string_view text) = nullptr;  // the host's status line
  void (*tickSequencer)() = nullptr;                    // keeps music playing during long cuts
  void (*messageBox)(std::string_view text) = nullptr;  // a modal message box
};

TGraphicsHooks& GraphicsHooks();

void GraphicsStatusText(std::string_view text);
void GraphicsTickSequencer();
void GraphicsMessageBox(std::string_view text);

}  // namespace lumov
