// The error panel: reports that no script waits on (run-time errors, load
// and compile errors, console message boxes) listed with how often each came,
// the newest first. It never blocks: the game keeps running while it shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

class TErrorPanel {
 public:
  struct TEntry {
    std::string text;  // kernel text (CP932), possibly several lines
    int32_t count = 0;
  };

  // Answers true when the text is new (not listed yet); a repeat only
  // counts.
  bool Report(std::string_view text);
  void Clear();
  const std::vector<TEntry>& Entries() const { return entries_; }

  bool visible = false;
  // Draws the panel while visible (inside an ImGui frame).
  void Draw();

 private:
  std::vector<TEntry> entries_;  // newest first
};

}  // namespace lumov
