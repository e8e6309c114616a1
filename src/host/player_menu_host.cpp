#include "host/player_menu_host.h"

#include <string>

#include "host/audio_output.h"
#include "host/capture.h"
#include "host/frame_loop.h"
#include "host/host_globals.h"
#include "host/hot_reload.h"
#include "host/main_window.h"
#include "host/page_classes.h"
#include "host/ui/debugger_state.h"
#include "host/ui/player_ui.h"
#include "host/window_state.h"
#include "pages/page_state.h"
#include "pages/project_manager.h"
#include "platform/core/text_codec.h"
#include "platform/display/display.h"
#include "platform/fs/host_fs.h"
#include "platform/shell/shell_open.h"
#include "resources/classes/class_resource.h"
#include "resources/files/kernel_files.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"

namespace lumov {

void PauseResumeNow() {
  if (HostState().booting || HostState().designMode || ProjectSwitches().disablePause) return;
  Debugger().SetAutoRun(!Debugger().AutoRun());
}

bool TPlayerMenuHost::Booting() {
  return HostState().booting;
}

void TPlayerMenuHost::PauseResume() {
  PauseResumeNow();
}

int32_t TPlayerMenuHost::DrawMethod() {
  return window_.DrawMethod();
}

void TPlayerMenuHost::SetDrawMethod(int32_t method) {
  window_.SetDrawMode(method);
}

void TPlayerMenuHost::HelpTopPage() {
  // A help file on the web opens in the browser; a local one as a file
  // address when it exists.
  const std::string& help = PrjManager().HelpFile();
  size_t web = help.find("http");
  if (web != std::string::npos && help.find("://", web) != std::string::npos) {
    OpenInBrowser(Cp932ToUtf8(help.substr(web)));
  } else if (!help.empty() && FileExists(help)) {
    OpenInBrowser("file://" + Cp932ToUtf8(HostPathFor(help)));
  } else if (ui_) {
    // Without a help file of the game's: the documentation, in the window.
    ui_->ShowHelp();
  }
}

// The maker's web page is the setting "webPage"; without it nothing opens.
void TPlayerMenuHost::WebPage() {
  std::string address = GetSetting("webPage");
  bool opened = !address.empty() && OpenInBrowser(Cp932ToUtf8(address));
  if (opened || !ui_) return;
  // Said where the person looks, instead of nothing happening.
  ui_->SetStatusMessage(Cp932ToUtf8(
      CatalogueText(address.empty() ? "No web page is set (env:webPage in Kernel/Cookies.ini)"
                                    : "The web page could not be opened: ") +
      (address.empty() ? std::string() : address)));
}

bool TPlayerMenuHost::SoundDevice() {
  return !AudioDeviceMissing();
}

void TPlayerMenuHost::SaveWindowState() {
  TDisplay& display = window_.Display();
  if (display.FullScreen()) return;
  TWindowState state;
  TDisplayPoint at = display.WindowPosition(), sized = display.SizedWindow();
  state.left = at.x;
  state.top = at.y;
  state.width = sized.x;
  state.height = sized.y;
  state.scale = display.Scale();
  state.statusBar = !ui_ || ui_->StatusBarShown();
  bool saved = lumov::SaveWindowState(home_, state);
  std::string text = saved ? "Window state saved" : "The window state could not be saved";
  if (ui_) ui_->SetStatusMessage(Cp932ToUtf8(CatalogueText(text)));
  ConsolePrint(CatalogueText(text));
}

bool TPlayerMenuHost::HotReloadOn() {
  return hotReload_ && hotReload_->On();
}

void TPlayerMenuHost::SetHotReload(bool on) {
  if (hotReload_) hotReload_->SetOn(on);
}

int32_t TPlayerMenuHost::Scale() {
  return window_.Display().Scale();
}

void TPlayerMenuHost::SetScale(int32_t scale) {
  window_.Display().SetScale(scale);
}

bool TPlayerMenuHost::FullScreen() {
  return window_.FullScreen();
}

// Full screen chooses its own scale; leaving it gives the window's back.
void TPlayerMenuHost::SetFullScreen(bool on) {
  window_.SetFullScreen(on);
}

void TPlayerMenuHost::Screenshot() {
  if (capture_) capture_->Screenshot(window_.Display().Picture().View());
}

bool TPlayerMenuHost::RecordingGif() {
  return capture_ && capture_->Recording();
}

void TPlayerMenuHost::ToggleGif() {
  if (capture_) capture_->ToggleGif();
}

void TPlayerMenuHost::OpenSource(const std::string& hostFile, int32_t line) {
  OpenInEditor(Cp932ToUtf8(hostFile), line);
}

// Asked for as a script asks for a page: the frame loop starts it anew after
// the current frame.
void TPlayerMenuHost::RestartPage() {
  const std::string& page = PageState().currentPageFile;
  if (!page.empty()) PrjManager().RequestPage(page, false);
}

std::vector<std::string> TPlayerMenuHost::PageClassFiles() {
  std::vector<std::string> files;
  for (TRTTI* cls : PageClasses()) files.push_back(HostPathText(cls->Src()));
  return files;
}

TStatusPanels TPlayerMenuHost::StatusPanels() {
  TStatusPanels panels;
  panels.frame = frameLoop_.FramesRun();
  const std::string& page = PageState().currentPageFile;
  panels.page = page.substr(page.find_last_of("\\/") + 1);
  panels.paused = !Debugger().AutoRun() || frameLoop_.Paused();
  return panels;
}

}  // namespace lumov
