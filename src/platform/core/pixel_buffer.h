// Pictures as the platform layer reads, writes and shows them: rows of 32-bit
// pixels 0x00RRGGBB, packed one after the other. The renderer's surfaces are
// made from a buffer and seen through a view, without copying.
#pragma once

#include <cstdint>
#include <vector>

namespace lumov {

// The largest picture side and pixel count anything accepts.
constexpr int32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;

struct TPixelView {
  const uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  const uint32_t* Row(int32_t y) const { return pixels + static_cast<size_t>(y) * width; }
};

struct TPixelBuffer {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width * height
  TPixelView View() const { return {pixels.data(), width, height}; }
  // 0 outside the picture.
  uint32_t Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * width + x];
  }
};

}  // namespace lumov
