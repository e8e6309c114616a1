// The page editor: a page opened for design shows its characters where their
// generators put them, and this session lets a person edit it as the page
// file says it: select characters with the mouse (the topmost one under the
// pointer, a rubber band, Ctrl-click for more), drag them on the 8-pixel
// grid, nudge them with the arrow keys (Shift: one pixel), delete, cut, copy
// and paste them, place a new one of a class of the page or the project,
// rename one, change its fields, undo and redo every edit, and save the page.
//
// Characters are the generators of `usr.gen` and the objects their globals
// hold; generators in lists below `usr.gen` make objects that are not
// placed on the page, so they are edited through the inspector only. Every
// edit goes through an undoable record; the page is unsaved while the
// record last saved is not the one in force.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/surface.h"

namespace lumov {

class TDesignRecord;
class TGenerator;
class TResource;

// What the editor asks of the host around it.
class TDesignHost {
 public:
  virtual ~TDesignHost() = default;
  // Plays the page file from its start; StopToDesign opens it for design
  // again.
  virtual void RunPage(const std::string& file) = 0;
  virtual void DesignPage(const std::string& file) = 0;
  // Whether the page runs Boot.design.
  virtual bool DesignMode() = 0;
  // One design frame: the characters drawn where they are now.
  virtual void Redraw() = 0;
  // The window's title changed (UTF-8).
  virtual void TitleChanged(const std::string& title) = 0;
  // A message for the person (kernel text): the status bar and the log.
  virtual void Tell(const std::string& text) = 0;
};

// One field of a character as the inspector shows it.
struct TFieldView {
  std::string name;
  std::string source;     // the value in source form (ValueToSource)
  std::string attribute;  // the generator's inst_ value, empty when unset
  enum TKind : uint8_t { kNumber, kFloat, kText, kPattern, kColor, kOther } kind = kOther;
};

class TDesignSession {
 public:
  explicit TDesignSession(TDesignHost& host);
  ~TDesignSession();
  TDesignSession(const TDesignSession&) = delete;
  TDesignSession& operator=(const TDesignSession&) = delete;

  // Called once a pass: notices a page that was opened (or replaced by a
  // page switch) and starts afresh on it.
  void Poll();
  // Whether a page is open for design.
  bool Active();
  const std::string& PageFile() const { return pageFile_; }

  // ---- Mouse and keys (game-screen positions) ----
  // Shift held: a band is drawn from here, whatever lies under the pointer
  // (a page whose backdrop is a character has no free spot to start one).
  void MouseDown(int32_t x, int32_t y, uint32_t button, bool ctrl, bool shift = false);
  void MouseMove(int32_t x, int32_t y, uint32_t buttons);
  void MouseUp(int32_t x, int32_t y, uint32_t button);
  // A key the editor acts on (arrows, Delete); false when it is not one.
  bool Key(int32_t virtualKey, bool ctrl, bool shift, bool alt);

  // ---- Selection ----
  const std::vector<std::string>& Selection() const { return selection_; }
  void Select(const std::vector<std::string>& names);
  // The screen rectangle of what the character drew last frame (nothing when
  // it drew nothing).
  std::optional<TRect> Bounds(const std::string& name);
  // The rubber band being drawn.
  std::optional<TRect> Band() const;
  // The window asks for the pop-up menu at a place (a right click); the
  // editor's windows take the request once.
  void RequestPopup(int32_t x, int32_t y);
  bool TakePopupRequest(int32_t& x, int32_t& y);

  // ---- Edits ----
  void Nudge(int32_t dx, int32_t dy);
  void MoveSelectionTo(const std::string& name, int32_t x, int32_t y);
  void DeleteSelection();
  void Copy();
  void Cut();
  void Paste();
  bool CanPaste() const { return !clipboard_.empty(); }
  // A new character of the class at (x, y); answers its name (empty when the
  // class cannot make one).
  std::string NewCharacter(const std::string& className, int32_t x, int32_t y);
  // false with a reason when the name is taken or not a global's name.
  bool Rename(const std::string& from, const std::string& to, std::string& error);
  void Undo();
  void Redo();
  bool CanUndo() const { return applied_ > 0; }
  bool CanRedo() const { return applied_ < history_.size(); }

  // ---- The inspector ----
  // The generator of a name below usr.gen (nested lists included).
  TGenerator* FindGenerator(const std::string& name);
  std::vector<TFieldView> Fields(const std::string& name);
  // Sets the field to the value of a source text (a number, a quoted text,
  // an expression) and stores it in the generator as inst_FIELD.
  bool SetField(const std::string& name, const std::string& field, const std::string& source,
                std::string& error);
  // The page's declared globals: name and initial value.
  std::vector<std::pair<std::string, std::string>> Globals();
  bool SetGlobal(const std::string& name, const std::string& source, std::string& error);
  // The classes a new character can be made of: the page's and the
  // project's, each once, in order.
  std::vector<std::string> PaletteClasses();
  // The pictures of the page's patterns: the global that numbers the
  // first, that number and how many patterns the picture holds.
  struct TPatternView {
    std::string name;
    int32_t first = 0;
    int32_t count = 0;
  };
  std::vector<TPatternView> Patterns();

  // ---- The file ----
  bool Dirty() const { return applied_ != saved_; }
  bool Save();
  bool SaveAs(const std::string& file);
  // Opens another page file (a kernel path) for design; unsaved edits of
  // this one are saved first.
  void OpenForDesign(const std::string& file);
  std::string Title() const;
  // A message for the person (the status bar and the log).
  void Tell(const std::string& text) { host_.Tell(text); }
  // F9: saves unsaved edits, then plays the page from its start.
  void RunFromStart();
  // F2: stops the page that was started from the editor and opens it for
  // design again.
  void StopToDesign();
  bool Running() const { return running_; }

  // A rename undone or done again: the selection follows the name.
  void RenamedInSelection(const std::string& from, const std::string& to);

 private:
  void Reset();
  // Forgets the edits of the page before another one is loaded.
  void LeavePage();
  void PruneSelection();
  void Push(std::unique_ptr<TDesignRecord> record, bool alreadyApplied);
  void TitleMayHaveChanged();
  std::string TopmostAt(int32_t x, int32_t y);
  std::vector<std::string> PlacedNames();
  std::string UniqueName(const std::string& wanted);
  void SetPlace(const std::string& name, int32_t x, int32_t y);
  bool Place(const std::string& name, int32_t& x, int32_t& y);

  TDesignHost& host_;
  int64_t seenLoads_ = -1;  // the page load the session works on
  std::string pageFile_;
  bool running_ = false;  // the page was started from the editor (F9)

  std::vector<std::string> selection_;
  std::vector<std::unique_ptr<TDesignRecord>> history_;
  size_t applied_ = 0;                  // records in force
  size_t saved_ = 0;                    // records in force when the page was last saved (or opened)
  std::vector<std::string> clipboard_;  // generator lines
  std::string lastTitle_;

  // The drag going on.
  bool pressed_ = false;
  bool dragging_ = false;
  bool banding_ = false;
  bool bandAdds_ = false;
  int32_t pressX_ = 0, pressY_ = 0, pointerX_ = 0, pointerY_ = 0;
  std::vector<std::pair<int32_t, int32_t>> dragStart_;
  std::vector<std::string> bandBase_;
  bool popupWanted_ = false;
  int32_t popupX_ = 0, popupY_ = 0;
};

// The session of the run, when there is one (the editor's windows reach it).
TDesignSession* DesignSession();
void SetDesignSession(TDesignSession* session);

}  // namespace lumov
