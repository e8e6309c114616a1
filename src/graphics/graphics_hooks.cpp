/*
 * Keeps one table of callbacks and forwards each service through it. The pointer is tested on
 * every call, so hooks may be installed or cleared at any time between calls.
 */
#include "graphics/graphics_hooks.h"

#include "runtime/vm/console_port.h"

namespace lumov {

TGraphicsHooks& GraphicsHooks() {
  static TGraphicsHooks hooks;
  return hooks;
}

void GraphicsStatusText(std::string_view text) {
  if (GraphicsHooks().statusText != nullptr) GraphicsHooks().statusText(text);
}

void GraphicsTickSequencer() {
  if (GraphicsHooks().tickSequencer != nullptr) GraphicsHooks().tickSequencer();
}

void GraphicsMessageBox(std::string_view text) {
  if (GraphicsHooks().messageBox != nullptr) {
    GraphicsHooks().messageBox(text);
  } else {
    ConsolePrint(text);
  }
}

}  // namespace lumov
