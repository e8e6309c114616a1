// The page editor's windows, drawn with Dear ImGui over the page: its menu
// items (File, Object, Run, Window), the frame around each selected
// character and the rubber band, the pop-up menu of a right click, the
// palette of classes a new character is made of, the rename box, the object
// inspector, the page's global variables, the page chooser and the question
// asked before a window with unsaved edits closes.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/ui/design_session.h"

namespace lumov {

class TDisplay;
class TPlayerUi;

class TPageEditorUi {
 public:
  // ui: the player's windows (none: the editor works by keys and mouse
  // only); close: ends the run.
  TPageEditorUi(TDesignSession& session, TDisplay& display, TPlayerUi* ui,
                std::function<void()> close);
  ~TPageEditorUi();
  TPageEditorUi(const TPageEditorUi&) = delete;
  TPageEditorUi& operator=(const TPageEditorUi&) = delete;

  // Inside an ImGui frame.
  void Draw();
  // The window is asked to close: true when the editor asks first (unsaved
  // edits and a window to ask in); the answer closes it or not.
  bool AskBeforeClosing();

  bool InspectorOpen() const { return inspectorOpen_; }
  void ShowInspector() { inspectorOpen_ = true; }
  void ShowGlobals() { globalsOpen_ = true; }
  void ShowPalette(int32_t x, int32_t y);
  void ShowPaletteHere();
  void ShowRename();
  void ShowChooser();
  void ShowNewPage();
  void ShowPages() { pagesOpen_ = true; }
  // Deploy: the folder a player can run and the web export; the status bar
  // says where.
  void Deploy();

 private:
  void DrawFrames();
  void DrawPopupMenu();
  void DrawPalette();
  void DrawRename();
  void DrawInspector();
  void DrawGlobals();
  void DrawChooser();
  void DrawClosePrompt();
  void DrawNewPage();
  void DrawPages();
  // An editable value: the text box shows source until it is edited; Enter
  // commits. Answers true with the new text.
  bool ValueBox(const std::string& id, const std::string& source, std::string& out);

  TDesignSession& session_;
  TDisplay& display_;
  TPlayerUi* ui_;
  std::function<void()> close_;

  bool inspectorOpen_ = true;
  bool globalsOpen_ = false;
  bool paletteWanted_ = false;
  bool renameWanted_ = false;
  bool chooserOpen_ = false;
  bool closePromptWanted_ = false;
  int32_t paletteX_ = 0, paletteY_ = 0;
  int32_t pointerX_ = 400, pointerY_ = 300;
  std::string renameFrom_;
  std::string renameText_;
  std::string renameError_;
  std::string fieldError_;
  std::map<std::string, std::string> editing_;  // text boxes being edited
  std::string chooserFolder_;                   // kernel path
  std::string chooserName_;
  bool pagesOpen_ = false;
  bool newPageWanted_ = false;
  std::string newPageName_;
  std::string newPageError_;
};

// The editor's windows of the run, when there are any (the menus reach them).
TPageEditorUi* PageEditorUi();

}  // namespace lumov
