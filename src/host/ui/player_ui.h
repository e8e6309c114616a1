// Everything the player draws with Dear ImGui over the game in its window:
// the menu bar and its shortcuts, the status bar, the error panel, the
// script dialogs and the tool windows. The player feeds it the window's
// events and asks for one ImGui frame per pass of its loop; what the menus
// change in the rest of the host goes through TPlayerUiHost; the menus
// themselves are the rows of the menu table (menu_table.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/about_box.h"
#include "host/ui/dialog_windows.h"
#include "host/ui/error_panel.h"
#include "host/ui/glyph_window.h"
#include "host/ui/help_window.h"
#include "host/ui/main_menu.h"
#include "host/ui/player_ui_host.h"
#include "host/ui/tool_windows.h"
#include "host/ui/ui_context.h"
#include "platform/display/display.h"
#include "runtime/vm/catalogue.h"

namespace lumov {

class TPlayerUi {
 public:
  static constexpr float kStatusPanelWidth = 50;
  static constexpr float kPagePanelWidth = 110;
  static constexpr float kWarningsPanelWidth = 90;

  TPlayerUi(TDisplay& display, TPlayerUiHost& host, const std::string& fontFile);
  ~TPlayerUi();
  TPlayerUi(const TPlayerUi&) = delete;
  TPlayerUi& operator=(const TPlayerUi&) = delete;

  // Puts the menu bar and status bar around the game screen and, in a
  // window, draws over it; installs the dialogs.
  void Install();
  void Uninstall();

  // An event of the display; true when the menus or windows take it.
  bool Feed(const TDisplayEvent& event);
  // The tools hold the pointer or the keyboard: the game's polls of the
  // mouse buttons, the pointer's position and the keys see nothing new.
  bool PointerTaken() const { return context_.PointerTaken(); }
  bool KeyboardTaken() const { return context_.KeyboardTaken(); }
  // One ImGui frame (seconds: the clock, for ImGui's animations).
  void Frame(double seconds);
  // Whether something on screen may have changed since the last frame.
  bool Changed() const { return changed_; }

  TMainMenu& Menu() { return menu_; }
  // More windows drawn in every frame (the page editor's), under the
  // dialogs and the error panel.
  void SetEditorWindows(std::function<void()> draw) { editorWindows_ = std::move(draw); }
  TErrorPanel& Errors() { return errors_; }
  TImGuiDialogs& Dialogs() { return dialogs_; }
  TUiContext& Context() { return context_; }

  bool StatusBarShown() const { return statusBar_; }
  // Keeps the game's height: the window grows or shrinks by the bar. Stores
  // the setting "statusBar".
  void SetStatusBarShown(bool shown);

  // A line for the status bar beside its panels (UTF-8): the last file a
  // capture wrote, for one.
  void SetStatusMessage(std::string utf8) {
    statusMessage_ = std::move(utf8);
    changed_ = true;
  }
  const std::string& StatusMessage() const { return statusMessage_; }

  // A warning (a missing sound or picture): counted in its status panel, the
  // last one shown when the pointer rests on it.
  void ReportWarning(std::string_view kernelText);
  int32_t Warnings() const { return warnings_; }
  // The frames run per second of the clock, as its status panel shows it.
  int32_t FrameRate() const { return frameRate_; }

  // A report no script waits on; answers true when its text is new.
  bool ReportError(std::string_view kernelText);
  // Hot reload loaded these files (host paths, kernel text) again: the
  // errors they had are fixed. The status bar says so.
  void ReloadDone(const std::vector<std::string>& hostFiles);

  // Options › Language: the catalogue's language, stored as the setting
  // "language"; the captions are applied again.
  void SetLanguage(TLanguage language);
  // Help › Help top page: the documentation in the Help window.
  void ShowHelp();
  // Help › Find: the Help window with its search over the documentation (the
  // library reference among it) and the page's classes.
  void ShowFind();
  bool FindOpen() const { return helpOpen_ && focusFind_; }
  bool HelpOpen() const { return helpOpen_; }
  THelpWindow& Help() { return help_; }

  void ShowDebugger() { debuggerOpen_ = true; }
  bool DebuggerOpen() const { return debuggerOpen_; }
  void ShowAbout();
  bool AboutOpen() const { return aboutOpen_; }
  const TAboutBox& AboutBox() const { return about_; }
  void ShowCalibration();
  void ShowGlyph() { glyphOpen_ = true; }
  bool GlyphOpen() const { return glyphOpen_; }
  TGlyphWindow& Glyph() { return glyph_; }
  bool TimeResultsOpen() const { return timeResultsOpen_; }
  // The kernel window's bar, from its last timer step.
  void SetKernelProgress(int32_t thousandths) { kernelProgress_ = thousandths; }

  int32_t MenuBarHeight() const;
  int32_t StatusBarHeight() const;

 private:
  void DrawStatusBar();
  struct TStatusPanel {
    const char* id;
    std::string text;  // UTF-8
    float width;       // 0: what the others leave
    bool atRight;
  };
  std::vector<TStatusPanel> StatusPanelTexts() const;
  void MeasureFrameRate(double seconds, int64_t frame);
  // The error panel learns which process the last run-time error ended.
  void NoteEndedProcess();
  void FitBands();

  TDisplay& display_;
  TPlayerUiHost& host_;
  TUiContext context_;
  TMainMenu menu_;
  TErrorPanel errors_;
  TImGuiDialogs dialogs_;
  TAboutBox about_;
  TTimeResults timeResults_;
  TGlyphWindow glyph_;
  bool glyphOpen_ = false;
  bool helpOpen_ = false;
  bool focusFind_ = false;
  bool helpLoaded_ = false;
  THelpWindow help_;
  bool statusBar_ = true;
  bool debuggerOpen_ = false;
  bool aboutOpen_ = false;
  bool timeResultsOpen_ = false;
  bool installed_ = false;
  bool changed_ = true;
  int32_t kernelProgress_ = 0;
  int64_t endedSeen_ = 0;
  int32_t warnings_ = 0;
  std::string lastWarning_;
  int32_t frameRate_ = 0;
  double rateSeconds_ = -1;
  int64_t rateFrame_ = 0;
  std::string statusMessage_;
  std::function<void()> editorWindows_;
};

}  // namespace lumov
