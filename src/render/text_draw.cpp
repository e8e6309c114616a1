// Text on a canvas: the font layer rasterises the text into coverage, which
// is blended onto the surface in the canvas's font colour.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Four pixels of text: covered by a[i] in the colour, each exactly as
// BlendPixel blends it (0 leaves the pixel, 255 is the colour).
inline void BlendFour(uint32_t* d, const uint8_t* cov, uint32_t color) {
#if defined(__SSE2__)
  uint32_t four;
  std::memcpy(&four, cov, sizeof four);
  if (four == 0) return;
  if (four == 0xFFFFFFFFu) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_set1_epi32(static_cast<int>(color)));
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  // Each pixel's coverage spread over its four channel bytes, as 16-bit lanes.
  __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
  a = _mm_unpacklo_epi8(a, a);
  a = _mm_unpacklo_epi16(a, a);
  const __m128i aLo = _mm_unpacklo_epi8(a, zero);
  const __m128i aHi = _mm_unpackhi_epi8(a, zero);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  const __m128i c = _mm_set1_epi32(static_cast<int>(color));
  const __m128i cLo = _mm_unpacklo_epi8(c, zero);
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  auto blend = [&](__m128i dd, __m128i aa) {
    // t = c * a + d * (255 - a) + 128; (t + (t >> 8)) >> 8, all within 16 bits.
    __m128i t =
        _mm_add_epi16(_mm_mullo_epi16(cLo, aa), _mm_mullo_epi16(dd, _mm_sub_epi16(full, aa)));
    t = _mm_add_epi16(t, half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  const __m128i lo = blend(_mm_unpacklo_epi8(dv, zero), aLo);
  const __m128i hi = blend(_mm_unpackhi_epi8(dv, zero), aHi);
  // The top byte of every pixel stays 0: colour and target have it 0.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
#else
  for (int i = 0; i < 4; ++i) {
    const uint32_t a = cov[i];
    if (a != 0) d[i] = a == 255 ? color : BlendPixel(color, d[i], a);
  }
#endif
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
  const int32_t x0 = std::max(x, 0);
  const int32_t y0 = std::max(y, 0);
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + r.width, surface.Width()));
  const int32_t y1 =
      static_cast<int32_t>(std::min<int64_t>(int64_t{y} + r.height, surface.Height()));
  const uint32_t color = state.color & 0xFFFFFF;
  for (int32_t py = y0; py < y1; ++py) {
    const uint8_t* cov = r.coverage + static_cast<size_t>(py - y) * r.width - x;
    uint32_t* d = surface.Row(py);
    int32_t px = x0;
    while (px < x1) {
      // Most of a text's box is empty: eight uncovered pixels are passed
      // over at once.
      if (px + 8 <= x1) {
        uint64_t eight;
        std::memcpy(&eight, cov + px, sizeof eight);
        if (eight == 0) {
          px += 8;
          continue;
        }
      }
      if (px + 8 <= x1) {
        BlendFour(d + px, cov + px, color);
        BlendFour(d + px + 4, cov + px + 4, color);
        px += 8;
        continue;
      }
      for (; px < x1; ++px) {
        const uint32_t a = cov[px];
        if (a == 0) continue;
        d[px] = a == 255 ? color : BlendPixel(color, d[px], a);
      }
    }
  }
}

}  // namespace lumov
