// What an overlay (Dear ImGui's draw data) draws, kept so that the window can
// tell whether the next overlay draws exactly the same, and whether an
// overlay reaches into the picture at all. The window presents nothing anew
// when neither the picture nor the overlay changed.
#pragma once

#include <cstdint>
#include <vector>

struct ImDrawData;

namespace lumov {

// Marks the rows of a rectangle (rows.size() rows from top, columns left to
// right) the overlay may draw on: 1 where one of its triangles may touch the
// row within the rectangle, 0 elsewhere (everywhere for no overlay).
void MarkOverlayRows(const ImDrawData* data, int32_t top, int32_t left, int32_t right,
                     std::vector<uint8_t>& rows);

class TOverlaySnapshot {
 public:
  // Takes the overlay's vertices, indices and commands; answers whether they
  // are what the snapshot held before (nullptr: an overlay that draws
  // nothing). Only the texture fixedTexture is known to keep its pixels: an
  // overlay that draws from another one, or calls back, never compares the
  // same.
  bool TakeAndCompare(const ImDrawData* data, const void* fixedTexture);
  // The next comparison fails (what the window shows is not known).
  void Forget() { valid_ = false; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> scratch_;
  bool valid_ = false;
};

}  // namespace lumov
