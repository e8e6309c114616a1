// What the menus change in the rest of the player. The player implements it
// once; the members with a body are the items a host may leave alone (a test
// host, a host without a window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumov {

// What the status bar's panels show beside the frame rate, which the bar
// measures itself from the frame numbers.
struct TStatusPanels {
  int64_t frame = 0;  // frames run so far
  std::string page;   // the running page's file name (kernel text)
  bool paused = false;
};

class TPlayerUiHost {
 public:
  virtual ~TPlayerUiHost() = default;
  virtual void Exit() = 0;
  virtual bool Booting() = 0;
  // F3: automatic execution on and off (the host knows when it may).
  virtual void PauseResume() = 0;
  virtual int32_t DrawMethod() = 0;
  virtual void SetDrawMethod(int32_t method) = 0;
  virtual void HelpTopPage() = 0;
  virtual void WebPage() = 0;

  // Whether a sound device plays; without one the Sound item is unticked
  // and disabled.
  virtual bool SoundDevice() { return true; }
  // Sound on and off; on again resumes the music where it would be.
  virtual void SetSound(bool on);

  // The player's own options.
  virtual bool HotReloadOn() { return false; }
  virtual void SetHotReload(bool on) { (void)on; }
  virtual int32_t Scale() { return 1; }
  virtual void SetScale(int32_t scale) { (void)scale; }
  virtual bool FullScreen() { return false; }
  virtual void SetFullScreen(bool on) { (void)on; }
  virtual void Screenshot() {}
  virtual bool RecordingGif() { return false; }
  virtual void ToggleGif() {}
  // Remembers the window's place, size, scale and status bar for the next
  // start.
  virtual void SaveWindowState() {}

  // The error panel: opens a source file at a line in the author's editor;
  // starts the running page again from its beginning.
  virtual void OpenSource(const std::string& hostFile, int32_t line) {
    (void)hostFile;
    (void)line;
  }
  virtual void RestartPage() {}

  virtual TStatusPanels StatusPanels() { return {}; }

  // Help: the folder of the documentation (a host path; empty: none), and
  // the source files of the running page's classes (host paths, kernel text).
  virtual std::string DocsFolder() { return {}; }
  virtual std::vector<std::string> PageClassFiles() { return {}; }
};

}  // namespace lumov
