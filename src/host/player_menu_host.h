// What the menu items change in the player: the window, its scale and full
// screen, the capture, hot reload, help and the web page. The parts made
// after the menus (the capture) are handed in when they exist.
#pragma once

#include <cstdint>

#include "host/ui/player_ui_host.h"

namespace lumov {

class TCapture;
class THotReload;
class TMainWindow;

class TPlayerMenuHost final : public TPlayerUiHost {
 public:
  // exitRequested is set by File › Exit; the run ends at its next step.
  TPlayerMenuHost(TMainWindow& window, bool& exitRequested)
      : window_(window), exitRequested_(exitRequested) {}
  void SetExtras(TCapture* capture, THotReload* hotReload) {
    capture_ = capture;
    hotReload_ = hotReload;
  }

  void Exit() override { exitRequested_ = true; }
  bool Booting() override;
  void PauseResume() override;
  int32_t DrawMethod() override;
  void SetDrawMethod(int32_t method) override;
  void HelpTopPage() override;
  void WebPage() override;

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

 private:
  TMainWindow& window_;
  bool& exitRequested_;
  TCapture* capture_ = nullptr;
  THotReload* hotReload_ = nullptr;
};

// F3 (Pause/Resume): automatic execution on and off, except while booting,
// in design mode and when the project forbids pausing.
void PauseResumeNow();

}  // namespace lumov
