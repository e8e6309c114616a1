// Text drawn over a busy picture is the font's coverage blended pixel by
// pixel in the font colour, at every position and clip.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/fonts/text_render.h"
#include "render/blit.h"
#include "render/canvas.h"

namespace lumov::testing {
namespace {

// Two calls with the same size return equal pictures, which the test needs for its two starting
// surfaces. The noise makes a blend with the wrong background pixel visible.
std::unique_ptr<TSurface> Busy(int32_t w, int32_t h) {
  auto s = TSurface::Create(w, h);
  uint32_t seed = 7;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      s->SetPixel(x, y, (seed >> 8) & 0xFFFFFF);
    }
  }
  return s;
}

TEST(TextBlend, EveryPixelIsTheCoverageBlendedInTheColour) {
  const char* text = "Score 12345: Wg|@";
  struct Case {
    int32_t x, y, size;
    uint32_t color;
  };
  const Case cases[] = {
      {3, 4, 12, 0xFFFFFF}, {-7, -5, 20, 0x336699}, {90, 30, 16, 0x000000}, {1, 1, 9, 0xFF8000}};
  for (const Case& c : cases) {
    auto drawn = Busy(120, 50);
    auto expected = Busy(120, 50);
    drawn->Font().face = "IPAGothic";
    drawn->Font().size = c.size;
    drawn->Font().color = c.color;
    // No background box may be painted: the expected picture changes only where glyphs have
    // coverage.
    drawn->Font().brushClear = true;
    // Face and size must repeat those set on the drawn surface, or the coverage would belong to
    // other glyphs.
    TFontRequest request;
    request.face = "IPAGothic";
    request.points = c.size;
    const TTextCoverage r = RenderTextCoverage(request, text);
    ASSERT_NE(r.coverage, nullptr);
    // Copied so that nothing below depends on how long the returned pointer stays valid.
    const std::vector<uint8_t> coverage(r.coverage,
                                        r.coverage + static_cast<size_t>(r.width) * r.height);
    for (int32_t y = 0; y < r.height; ++y) {
      for (int32_t x = 0; x < r.width; ++x) {
        const uint32_t a = coverage[static_cast<size_t>(y) * r.width + x];
        const int32_t px = c.x + x, py = c.y + y;
        // Clipping by hand: for the case at (-7, -5) the first 7 columns and 5 rows of coverage
        // are skipped.
        if (a == 0 || !expected->Contains(px, py)) continue;
        expected->SetPixel(px, py, BlendPixel(c.color, expected->GetPixel(px, py), a));
      }
    }
    DrawText(*drawn, c.x, c.y, text);
    EXPECT_EQ(std::memcmp(drawn->Pixels(), expected->Pixels(), sizeof(uint32_t) * 120 * 50), 0)
        << "at " << c.x << "," << c.y << " size " << c.size;
  }
}

}  // namespace
}  // namespace lumov::testing
