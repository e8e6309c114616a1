// The glyph window: the page's pattern resources (`usr.patterns`) as a grid
// of names and files, and the commands that add a picture as a new pattern
// resource, delete one and open a picture for editing. This is the window's
// behaviour; DrawGlyphWindow draws it. The window has no file dialog: the
// picture's file is typed (or pasted) into its file field.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

struct TGlyphRow {
  std::string name;  // kernel text
  std::string file;
};

class TGlyphWindow {
 public:
  // SG: one row per child of usr.patterns (the grid's empty last row is the
  // drawing's).
  std::vector<TGlyphRow> rows;
  std::string file;        // EFile (kernel path or a path relative to the page)
  std::string name = "$";  // EName

  void Refresh();
  void RowClicked(size_t row);
  // EFile changed: the proposed name "$pat_" + the file's base name.
  void FileChanged();
  // BOK "Add": answers the message to show, empty when the pattern was added.
  std::string Add();
  // Button2 "Delete": answers the message to show (the name alone when there
  // is no such pattern), empty when one was removed.
  std::string Delete();
  // Button1 "Edit": the file opened with the desktop's program for it.
  void Edit();
};

// "$pat_" + the file's base name without its last extension, keeping only
// "_", ASCII letters and digits.
std::string ProposedPatternName(std::string_view file);
// "$" followed by ASCII letters, digits, "_" or two-byte characters.
bool ValidGlobalName(std::string_view name);

// Inside an ImGui frame; messages go to report.
void DrawGlyphWindow(bool* open, TGlyphWindow& window,
                     const std::function<void(std::string_view)>& report);

}  // namespace lumov
