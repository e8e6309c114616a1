/*
 * Builds and clears surfaces so that each one starts with sides of at least 1, within the limits,
 * and exactly width times height pixels, which Row relies on.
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
  // Negative sides count as 0, since converted directly they would become huge sizes.
  if (buffer.pixels.size() != static_cast<size_t>(std::max(buffer.width, 0)) *
                                  static_cast<size_t>(std::max(buffer.height, 0))) {
    return nullptr;
  }
  std::unique_ptr<TSurface> surface = Create(buffer.width, buffer.height);
  // Replaces the black pixels Create made; on failure the buffer keeps its own.
  if (surface) surface->pixels_ = std::move(buffer.pixels);
  return surface;
}

TSurface::TSurface(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

void TSurface::Fill(uint32_t pixel) {
  std::fill(pixels_.begin(), pixels_.end(), pixel & 0xFFFFFF);
}

}  // namespace lumov
