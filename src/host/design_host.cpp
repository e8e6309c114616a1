/*
 * Forwards the page editor's requests to the player: both page starts go through OpenPlayerPage
 * and differ only in its flag, and a redraw runs one design step of the frame loop.
 */
#include "host/design_host.h"

#include "host/console_output.h"
#include "host/frame_loop.h"
#include "host/host_globals.h"
#include "host/player_wiring.h"
#include "host/ui/player_ui.h"
#include "platform/core/text_codec.h"
#include "platform/display/display.h"
#include "runtime/vm/console_port.h"

namespace lumov {

void TPlayerDesignHost::RunPage(const std::string& file) {
  OpenPlayerPage(file, false);
}

void TPlayerDesignHost::DesignPage(const std::string& file) {
  OpenPlayerPage(file, true);
}

bool TPlayerDesignHost::DesignMode() {
  return HostState().designMode;
}

void TPlayerDesignHost::Redraw() {
  loop_.DesignStep();
}

void TPlayerDesignHost::TitleChanged(const std::string& title) {
  display_.SetTitle(title.empty() ? std::string("Lumov System") : title + " - Lumov System");
}

void TPlayerDesignHost::Tell(const std::string& text) {
  ConsolePrint(text);
  // ui_ may be null; the text then goes to the console only.
  if (ui_) ui_->SetStatusMessage(Cp932ToUtf8(text));
}

}  // namespace lumov
