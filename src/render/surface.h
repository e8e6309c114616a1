// Surfaces: 32-bit pictures in memory that sprites, panels and the frame are
// drawn onto. A pixel is 0x00RRGGBB (the byte order of an XRGB8888 frame);
// the top byte is always 0. Colours exchanged with scripts are Windows colour
// values 0x00BBGGRR and are converted with ColorToPixel / PixelToColor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/pixel_buffer.h"

namespace lumov {

// Left, top, right, bottom; right and bottom exclusive.
struct TRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline uint32_t ColorToPixel(uint32_t color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
inline uint32_t PixelToColor(uint32_t pixel) {
  return ColorToPixel(pixel);
}

// Font style bits of a canvas, as scripts give them.
constexpr uint32_t kFontBold = 1;
constexpr uint32_t kFontItalic = 2;
constexpr uint32_t kFontUnderline = 4;

// The text font and brush of a surface's canvas. The face is kernel text
// (code page 932); an empty face means the default face.
struct TCanvasFont {
  std::string face;
  int32_t size = 8;  // points, as a Windows canvas takes them
  uint32_t style = 0;
  uint32_t color = 0;  // pixel value
  bool brushClear = false;
  uint32_t brushColor = 0xFFFFFF;  // pixel value, used for the text background
};

// Largest surface we create: absurd sizes from files or scripts are refused
// before anything is allocated.
constexpr int32_t kMaxSurfaceSide = kMaxPictureSide;
constexpr int64_t kMaxSurfacePixels = kMaxPicturePixels;

class TSurface {
 public:
  // A black surface; nullptr when width or height is below 1 or too large.
  static std::unique_ptr<TSurface> Create(int32_t width, int32_t height);
  // A surface of the buffer's pixels (taken over, not copied); nullptr when
  // its size is out of range or does not match its pixels.
  static std::unique_ptr<TSurface> Adopt(TPixelBuffer&& buffer);
  // The pixels as the platform layer takes them.
  TPixelView View() const { return {data_, width_, height_}; }

  // A band of whole: the same picture, size and colour key, drawn on only in
  // rows [top, bottom) (clamped to the picture). Drawing threads each take a
  // band of one target; the band must not outlive it.
  static std::unique_ptr<TSurface> Band(TSurface& whole, int32_t top, int32_t bottom);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint32_t* Row(int32_t y) { return data_ + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int32_t y) const { return data_ + static_cast<size_t>(y) * width_; }
  uint32_t* Pixels() { return data_; }
  const uint32_t* Pixels() const { return data_; }
  // The rows drawing may change: all of them, or a band's.
  int32_t ClipTop() const { return clipTop_; }
  int32_t ClipBottom() const { return clipBottom_; }
  bool IsBand() const { return band_; }

  // 0 outside the surface; a write outside is ignored.
  uint32_t GetPixel(int32_t x, int32_t y) const { return Contains(x, y) ? Row(y)[x] : 0; }
  void SetPixel(int32_t x, int32_t y, uint32_t pixel) {
    if (Contains(x, y)) Row(y)[x] = pixel & 0xFFFFFF;
  }
  bool Contains(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  TRect Bounds() const { return {0, 0, width_, height_}; }
  void Fill(uint32_t pixel);

  // The transparent colour used by keyed blits from this surface.
  uint32_t ColorKey() const { return colorKey_; }
  void SetColorKey(uint32_t pixel) { colorKey_ = pixel & 0xFFFFFF; }

  TCanvasFont& Font() { return font_; }
  const TCanvasFont& Font() const { return font_; }

 private:
  TSurface(int32_t width, int32_t height);
  // The size, key and font of whole, without pixels (Band fills in the rest).
  TSurface(const TSurface& whole);

  int32_t width_;
  int32_t height_;
  uint32_t colorKey_ = 0;
  std::vector<uint32_t> pixels_;  // empty for a band
  uint32_t* data_;                // pixels_, or the whole picture's for a band
  int32_t clipTop_ = 0;
  int32_t clipBottom_;
  bool band_ = false;
  TCanvasFont font_;
};

}  // namespace lumov
