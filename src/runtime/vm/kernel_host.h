// The kernel's one way up to the program it runs in: console output, message
// boxes, keeping the system responsive during long work, the system cursor,
// the main window's flags and the debugger window's lists. The program — the
// player, lumov-dev, a test — installs its own host once (SetKernelHost) and
// overrides what it provides; what it leaves as it is, and everything before
// a host is installed, behaves as a headless run does: lines go to standard
// error, message boxes become console lines, nothing else happens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

class TKernelHost {
 public:
  virtual ~TKernelHost() = default;

  // ---- The console (texts are kernel text, CP932) ----
  // A console line: boot and progress lines, errors nobody shows.
  virtual void ConsoleLine(std::string_view text);
  // A script's print.
  virtual void ScriptPrint(std::string_view text) { ConsoleLine(text); }
  // A warning: a missing sound, music or MIDI file.
  virtual void Warning(std::string_view text) { ConsoleLine(text); }
  // A text shown in a modal message box (an error report, a dialog).
  virtual void MessageBox(std::string_view text) { ConsoleLine(text); }
  // A message of the resource layer (a missing file, an unknown tag, a
  // resource that cannot be saved), already translated: by default the
  // console's message box (ShowError).
  virtual void ResourceMessage(std::string_view text);

  // ---- Long work (every console call, pattern cutting) ----
  virtual void TickSequencer() {}
  virtual void PumpMessagesWhileBooting() {}
  virtual void RefreshLoadingIndicator() {}
  virtual void AdvanceProgressBar() {}
  // The stage of start-up or loading, for a status line.
  virtual void StatusText(std::string_view) {}

  // ---- The system cursor (MouseManager) ----
  // Moves it to the game window's client origin plus (x, y).
  virtual void MoveCursor(int32_t, int32_t) {}
  // The default arrow over the application when show, no cursor otherwise.
  virtual void ShowCursor(bool) {}
  // The cursor relative to the game screen; false when it cannot be read.
  virtual bool CursorPosition(int32_t*, int32_t*) { return false; }

  // ---- The keyboard (getkey) ----
  // The hold counter of virtual key k (0..255) after polling it: how many
  // frames in a row it was found down, once per frame unless everyPoll.
  virtual int32_t KeyHold(int32_t, bool) { return 0; }
  // The scripts' next frame of key polls begins.
  virtual void NewKeyFrame() {}

  // ---- The main window, as pages load, run and stop ----
  // The loading indicator forced on, or hidden.
  virtual void LoadingIndicator(bool) {}
  // No successfully compiled page is running.
  virtual void SetStopped(bool) {}
  virtual void ShowMainWindow() {}
  // The screen size follows the window's.
  virtual void ScreenFollowsWindow(bool) {}
  // A page was loaded (the frame loop forgets its script error).
  virtual void PageLoaded() {}

  // ---- The debugger window ----
  // Its stopped flag is cleared when a page runs.
  virtual void ClearDebuggerStopped() {}
  // Its object list is cleared before the collections of a stop.
  virtual void ClearDebuggerObjects() {}
  // Its file list is replaced when a project opens.
  virtual void SetDebuggerFiles(const std::vector<std::string>&) {}
  // It is refreshed after a page switch into design mode.
  virtual void RefreshDebugger() {}
  virtual void ShowDebuggerWindow() {}
  // The break loop: whether a person can press the window's buttons (else
  // the process goes on as though Run had been pressed), and one pass of the
  // window's messages, waiting for one; false when the application closes.
  virtual bool DebuggerCanWait() { return false; }
  virtual bool HandleOneMessage() { return false; }
  // The break loop holds a process.
  virtual bool DebuggerStopped() { return false; }
  // Automatic execution is switched on (the kernel window hands over).
  virtual void StartAutomaticExecution() {}

  // ---- The kernel window ----
  // Start-up has completed, so the kernel window may hand over.
  virtual bool StartUpCompleted() { return true; }
  // Asks the user for a page file; nullopt when none was chosen (headless:
  // never asks).
  virtual std::optional<std::string> ChoosePageFile(std::string_view) { return std::nullopt; }
  // Loads the page file (kernel path) its commands chose; false when it was
  // not loaded. Then the page is reloaded.
  virtual bool LoadPageFile(const std::string&) { return false; }
  virtual void ReloadPage() {}
};

// A headless host that writes nothing (fuzzing, benchmarks).
class TSilentHost final : public TKernelHost {
 public:
  void ConsoleLine(std::string_view) override {}
};

// The installed host, or the headless one.
TKernelHost& KernelHost();
// Installs the host (not owned; it must outlive its use); nullptr installs
// the headless one again.
void SetKernelHost(TKernelHost* host);

// Installs a host for the scope's life and restores the one before (tests).
class TKernelHostScope {
 public:
  explicit TKernelHostScope(TKernelHost& host);
  ~TKernelHostScope();
  TKernelHostScope(const TKernelHostScope&) = delete;
  TKernelHostScope& operator=(const TKernelHostScope&) = delete;

 private:
  TKernelHost* saved_;
};

}  // namespace lumov
