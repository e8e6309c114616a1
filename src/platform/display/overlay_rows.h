// The window rows an overlay was drawn on, as they were presented: the rows
// of the bands around the picture (black under the overlay) and the picture
// rows the overlay covers. An overlay that draws what it drew over rows that
// hold what they held is then put back by copying these rows, not drawn by
// the renderer's triangles again: the same pixels, at the cost of a copy.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace lumov {

class TOverlayRows {
 public:
  void Forget() { valid_ = false; }
  // Keeps every row of surface outside [top, top + under.size()) and the
  // rows inside it that under marks.
  void Keep(const SDL_Surface* surface, int32_t top, const std::vector<uint8_t>& under);
  // Whether the rows kept are those of surface, top and under, so that
  // Restore puts back exactly what Keep took.
  bool Matches(const SDL_Surface* surface, int32_t top, const std::vector<uint8_t>& under) const;
  // Puts the rows back, except those marked in skip (one per surface row;
  // empty skips none).
  void Restore(SDL_Surface* surface, const std::vector<uint8_t>& skip = {}) const;

 private:
  bool Taken(int32_t y) const;

  bool valid_ = false;
  const SDL_Surface* surface_ = nullptr;
  int32_t width_ = 0, height_ = 0, top_ = 0;
  uint32_t format_ = 0;
  std::vector<uint8_t> under_;
  std::vector<uint32_t> pixels_;  // the rows taken, one after the other
};

}  // namespace lumov
