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

TSurface::TSurface(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

void TSurface::Fill(uint32_t pixel) {
  std::fill(pixels_.begin(), pixels_.end(), pixel & 0xFFFFFF);
}

}  // namespace lumov
