// What the menu items change in the player: the window, its scale and full
// screen, the capture, hot reload, help and the web page. The parts made
// after the menus (the capture) are handed in when they exist.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/ui/player_ui_host.h"

namespace lumov {

class TCapture;
class TFrameLoop;
class THotReload;
class TMainWindow;
class TPlayerUi;

class TPlayerMenuHost final : public TPlayerUiHost {
 public:
  // exitRequested is set by File › Exit; the run ends at its next step.
  TPlayerMenuHost(TMainWindow& window, TFrameLoop& frameLoop, bool& exitRequested)
      : window_(window), frameLoop_(frameLoop), exitRequested_(exitRequested) {}
  void SetExtras(TCapture* capture, THotReload* hotReload, TPlayerUi* ui, std::string hostHome) {
    capture_ = capture;
    hotReload_ = hotReload;
    ui_ = ui;
    home_ = std::move(hostHome);
  }

  void Exit() override { exitRequested_ = true; }
  bool Booting() override;
  void PauseResume() override;
  int32_t DrawMethod() override;
  void SetDrawMethod(int32_t method) override;
  void HelpTopPage() override;
  void WebPage() override;

  bool SoundDevice() override;
  void SaveWindowState() override;
  bool HotReloadOn() override;
  void SetHotReload(bool on) override;
  int32_t Scale() override;
  void SetScale(int32_t scale) override;
  bool FullScreen() override;
  void SetFullScreen(bool on) override;
  void Screenshot() override;
  bool RecordingGif() override;
  void ToggleGif() override;
  void OpenSource(const std::string& hostFile, int32_t line) override;
  void RestartPage() override;
  TStatusPanels StatusPanels() override;
  std::string DocsFolder() override { return home_ + "/Docs"; }
  std::vector<std::string> PageClassFiles() override;

 private:
  TMainWindow& window_;
  TFrameLoop& frameLoop_;
  bool& exitRequested_;
  TCapture* capture_ = nullptr;
  THotReload* hotReload_ = nullptr;
  TPlayerUi* ui_ = nullptr;
  std::string home_;
};

// F3 (Pause/Resume): automatic execution on and off, except while booting,
// in design mode and when the project forbids pausing.
void PauseResumeNow();

}  // namespace lumov
