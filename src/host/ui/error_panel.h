// The error panel: reports that no script waits on (run-time errors, load
// and compile errors, console message boxes) listed with how often each came,
// the newest first. It never blocks: the game keeps running while it shows.
//
// It is docked below the game, above the status bar, and never lies over the
// picture: while it shows, the window is taller by its height. Each entry
// shows its lines whole (the source line and the caret row unwrapped); one
// that names a place (FILE:LINE:COLUMN) opens that file at that line when
// clicked. An error that ended a process says which ("Ship's action ended by
// this error"); an error of a class whose file was reloaded since is fixed
// and leaves the list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace lumov {

class TErrorPanel {
 public:
  struct TEntry {
    std::string text;  // kernel text (CP932), possibly several lines
    int32_t count = 0;
    std::string file;  // the host path its first line names (kernel text); empty: none
    int32_t line = 0;
    std::string ended;  // "Ship's action ended by this error" (kernel text) or empty
  };

  // Answers true when the text is new (not listed yet); a repeat only
  // counts.
  bool Report(std::string_view text);
  void Clear();
  const std::vector<TEntry>& Entries() const { return entries_; }

  // A run-time error ended a process: the newest entry of that message names
  // it (className and methodName of the frame it happened in; an empty method
  // is the class's main program).
  void NoteEnded(std::string_view message, std::string_view className, std::string_view methodName);
  // The files (host paths, kernel text) were reloaded: their entries are
  // fixed and leave. Answers how many left.
  int32_t MarkFixed(const std::vector<std::string>& hostFiles);

  bool visible = false;
  // Whether the panel takes room below the game.
  bool Shown() const { return visible && !entries_.empty(); }
  // Its height on the window, a whole number of text rows and its frame.
  static int32_t Height(float lineHeight);

  // What its buttons and entries do.
  struct TActions {
    std::function<void(const std::string& hostFile, int32_t line)> open;
    std::function<void()> restartPage;
  };
  // Draws the panel across the window at top, height high (inside an ImGui
  // frame), while it is shown.
  // mono: the face of the entries' lines (monospaced, so that a caret
  // stands under its column; nullptr: the current one).
  void Draw(float top, float height, const TActions& actions, ImFont* mono = nullptr);

  static constexpr int32_t kRows = 8;

 private:
  std::vector<TEntry> entries_;  // newest first
};

// The place a report's first line names: "FILE:LINE:COLUMN: ..." gives FILE
// and LINE; false when it names none.
bool ReportPlace(std::string_view text, std::string& file, int32_t& line);

}  // namespace lumov
