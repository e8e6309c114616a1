/*
 * Builds surfaces that own their pixels, and bands that draw into another surface's pixels through
 * data_. Create does the size checks, and Adopt relies on them before it takes a buffer over.
 */
#include "render/surface.h"

#include <algorithm>

namespace lumov {

std::unique_ptr<TSurface> TSurface::Create(int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      int64_t{width} * height > kMaxSurfacePixels) {
    return nullptr;
  }
  return std::unique_ptr<TSurface>(new TSurface(width, height));
}

std::unique_ptr<TSurface> TSurface::Adopt(TPixelBuffer&& buffer) {
  // Negative sides count as 0 here, so the casts cannot wrap; Create then refuses them.
  if (buffer.pixels.size() != static_cast<size_t>(std::max(buffer.width, 0)) *
                                  static_cast<size_t>(std::max(buffer.height, 0))) {
    return nullptr;
  }
  std::unique_ptr<TSurface> surface = Create(buffer.width, buffer.height);
  if (surface) {
    surface->pixels_ = std::move(buffer.pixels);
    // The move replaced the storage data_ pointed to, so it must be set again.
    surface->data_ = surface->pixels_.data();
  }
  return surface;
}

std::unique_ptr<TSurface> TSurface::Band(TSurface& whole, int32_t top, int32_t bottom) {
  std::unique_ptr<TSurface> band(new TSurface(whole));
  band->data_ = whole.data_;
  // Clamping to the clip of whole keeps a band of a band inside its parent; bottom is clamped to
  // the new top, so reversed limits give an empty band.
  band->clipTop_ = std::clamp(top, whole.clipTop_, whole.clipBottom_);
  band->clipBottom_ = std::clamp(bottom, band->clipTop_, whole.clipBottom_);
  band->band_ = true;
  return band;
}

TSurface::TSurface(const TSurface& whole)
    : width_(whole.width_),
      height_(whole.height_),
      colorKey_(whole.colorKey_),
      data_(nullptr),
      clipBottom_(whole.height_),
      font_(whole.font_) {}

TSurface::TSurface(int32_t width, int32_t height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * height, 0),
      data_(pixels_.data()),
      clipBottom_(height) {}

void TSurface::Fill(uint32_t pixel) {
  std::fill(Row(clipTop_), Row(clipBottom_), pixel & 0xFFFFFF);
}

}  // namespace lumov
