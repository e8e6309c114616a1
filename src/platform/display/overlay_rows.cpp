/*
 * Copies the window rows an overlay was drawn on into one packed buffer and writes them back
 * later. Keep and Restore walk the rows with the same Taken test, so the buffer needs no row
 * index. Matches has to hold before Restore, which does not check the surface itself.
 */
#include "platform/display/overlay_rows.h"

#include <cstring>

namespace lumov {

bool TOverlayRows::Taken(int32_t y) const {
  // With top_ 20 and 100 entries in under_, rows 19 and 120 give -1 and 100, both outside, and are
  // taken.
  const int32_t inside = y - top_;
  if (inside < 0 || inside >= static_cast<int32_t>(under_.size())) return true;
  return under_[static_cast<size_t>(inside)] != 0;
}

void TOverlayRows::Keep(const SDL_Surface* surface, int32_t top,
                        const std::vector<uint8_t>& under) {
  // A surface refused below leaves nothing that Matches would accept.
  valid_ = false;
  if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4 ||
      SDL_MUSTLOCK(surface)) {
    return;
  }
  surface_ = surface;
  width_ = surface->w;
  height_ = surface->h;
  top_ = top;
  format_ = surface->format->format;
  under_ = under;
  pixels_.clear();
  for (int32_t y = 0; y < height_; ++y) {
    if (!Taken(y)) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
    pixels_.insert(pixels_.end(), row, row + width_);
  }
  valid_ = true;
}

bool TOverlayRows::Matches(const SDL_Surface* surface, int32_t top,
                           const std::vector<uint8_t>& under) const {
  return valid_ && surface == surface_ && surface->w == width_ && surface->h == height_ &&
         surface->format->format == format_ && top == top_ && under == under_;
}

void TOverlayRows::Restore(SDL_Surface* surface, const std::vector<uint8_t>& skip) const {
  const uint32_t* from = pixels_.data();
  for (int32_t y = 0; y < height_; ++y) {
    if (!Taken(y)) continue;
    if (static_cast<size_t>(y) < skip.size() && skip[static_cast<size_t>(y)]) {
      // A skipped row still has its pixels in the buffer, so the read position moves past them.
      from += width_;
      continue;
    }
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                from, sizeof(uint32_t) * static_cast<size_t>(width_));
    from += width_;
  }
}

}  // namespace lumov
