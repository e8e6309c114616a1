// Text on a canvas: the font layer rasterises the text into coverage, which
// is blended onto the surface in the canvas's font colour.
#include <algorithm>

#include "platform/fonts/text_render.h"
#include "render/blit.h"
#include "render/canvas.h"

namespace lumov {
namespace {

// Measuring and drawing both build their request here, so a text is measured with the same face,
// size and style bits it is drawn in.
TFontRequest RequestFor(const TCanvasFont& state) {
  TFontRequest request;
  request.face = state.face;
  request.points = state.size;
  request.bold = (state.style & kFontBold) != 0;
  request.italic = (state.style & kFontItalic) != 0;
  request.underline = (state.style & kFontUnderline) != 0;
  return request;
}

}  // namespace

// A failed measurement answers a zero size, even when one of the two numbers was already written.
TTextSize TextExtent(const TSurface& surface, std::string_view text) {
  TTextSize size;
  if (!MeasureText(RequestFor(surface.Font()), text, size.width, size.height)) return {};
  return size;
}

void DrawText(TSurface& surface, int32_t x, int32_t y, std::string_view text) {
  const TCanvasFont& state = surface.Font();
  const TTextCoverage r = RenderTextCoverage(RequestFor(state), text);
  if (r.coverage == nullptr || r.width == 0) return;
  if (!state.brushClear) {
    FillRect(surface, {x, y, x + r.width, y + r.height}, state.brushColor);
  }
  // The box is clipped to the surface, but cov is still indexed from the unclipped x and y. With x
  // = -3, a width of 10 and a surface 100 wide, px runs from 0 to 6 and reads cov[3] to cov[9], so
  // the left part is cut off, not shifted.
  const int32_t x0 = std::max(x, 0);
  const int32_t y0 = std::max(y, 0);
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + r.width, surface.Width()));
  const int32_t y1 =
      static_cast<int32_t>(std::min<int64_t>(int64_t{y} + r.height, surface.Height()));
  const uint32_t color = state.color & 0xFFFFFF;
  for (int32_t py = y0; py < y1; ++py) {
    const uint8_t* cov = r.coverage + static_cast<size_t>(py - y) * r.width;
    uint32_t* d = surface.Row(py);
    for (int32_t px = x0; px < x1; ++px) {
      const uint32_t a = cov[px - x];
      // Zero coverage keeps the pixel as it is; full coverage stores the colour without blending.
      if (a == 0) continue;
      d[px] = a == 255 ? color : BlendPixel(color, d[px], a);
    }
  }
}

}  // namespace lumov
