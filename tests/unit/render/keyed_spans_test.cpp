// Run-encoded colour-keyed pictures draw exactly what a keyed blit draws.
#include "render/keyed_spans.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/blit.h"

namespace lumov::testing {
namespace {

// A 40 x 30 picture of irregular stretches: keyed pixels in runs of every
// length, single pixels, full rows and full columns of key.
std::unique_ptr<TSurface> Picture(uint32_t key) {
  auto s = TSurface::Create(40, 30);
  // The fixed seed gives the same picture on every call, so a failing case can be repeated. The
  // product wraps in uint32_t, which is well defined.
  uint32_t seed = 12345;
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Besides about a third of the pixels at random, row 7, column 13 and every eleventh
      // diagonal are key. The "one row" and "one column" cases below pick exactly those, so they
      // must draw nothing.
      const bool transparent = ((seed >> 16) % 3 == 0) || y == 7 || x == 13 || (x + y) % 11 == 0;
      s->SetPixel(x, y, transparent ? key : (seed >> 8) & 0xFFFFFF);
    }
  }
  // For key 0xFF00FF this is 0xFF00FE. It must be drawn, so a key test that is only nearly exact
  // shows up here.
  s->SetPixel(0, 0, key ^ 1);  // one pixel next to the key's value
  return s;
}

bool SamePixels(const TSurface& a, const TSurface& b) {
  // The sizes are compared first, so memcmp runs only over two buffers of equal length.
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::memcmp(a.Pixels(), b.Pixels(),
                     sizeof(uint32_t) * static_cast<size_t>(a.Width()) * a.Height()) == 0;
}

TEST(KeyedSpans, DrawTheSamePixelsAsAKeyedBlit) {
  struct Case {
    const char* what;
    TRect rect;  // of the picture
    int32_t dx, dy;
  };
  const Case cases[] = {
      {"whole, inside", {0, 0, 40, 30}, 10, 12},
      {"pattern inside the picture", {3, 2, 35, 26}, 5, 5},
      {"off the left and top", {3, 2, 35, 26}, -9, -7},
      {"off the right and bottom", {3, 2, 35, 26}, 50, 40},
      {"past every edge", {0, 0, 40, 30}, -5, -5},
      {"far outside", {0, 0, 40, 30}, -500, 900},
      {"one column", {13, 0, 14, 30}, 7, 1},
      {"one row", {0, 7, 40, 8}, 1, 3},
      {"rectangle beyond the picture", {-4, -3, 44, 33}, 2, 2},
      {"empty rectangle", {5, 5, 5, 9}, 0, 0},
  };
  for (const uint32_t key : {0x000000u, 0xFF00FFu}) {
    auto picture = Picture(key);
    // Blit reads the key from the surface, while Encode is given it as an argument. Both must be
    // the same value for the comparison to mean anything.
    picture->SetColorKey(key);
    for (const Case& c : cases) {
      // One encoding serves both directions: mirroring is chosen when the runs are drawn.
      const TKeyedSpans spans = TKeyedSpans::Encode(*picture, c.rect, key);
      for (const bool mirror : {false, true}) {
        auto plain = TSurface::Create(60, 45);
        plain->Fill(0x123456);
        auto runs = TSurface::Create(60, 45);
        runs->Fill(0x123456);
        Blit(*plain, c.dx, c.dy, *picture, c.rect, kBlitKeyed | (mirror ? kBlitMirror : 0));
        BlitKeyedSpans(*runs, c.dx, c.dy, *picture, spans, mirror);
        EXPECT_TRUE(SamePixels(*plain, *runs))
            << c.what << (mirror ? ", mirrored" : "") << ", key " << key;
      }
    }
  }
}

TEST(KeyedSpans, TransparentPixelsHoldNoRuns) {
  auto s = TSurface::Create(6, 2);
  s->Fill(0xFF00FF);
  s->SetPixel(1, 0, 1);
  s->SetPixel(2, 0, 2);
  s->SetPixel(5, 0, 3);
  const TKeyedSpans spans = TKeyedSpans::Encode(*s, s->Bounds(), 0xFF00FF);
  ASSERT_EQ(spans.RunCount(), 2u);
  // Row 0 reads key, 1, 2, key, key, 3. Neighbouring opaque pixels share a run even when their
  // colours differ, which gives (1, length 2) and (5, length 1).
  EXPECT_EQ(spans.RowBegin(0)[0].start, 1);
  EXPECT_EQ(spans.RowBegin(0)[0].length, 2);
  EXPECT_EQ(spans.RowBegin(0)[1].start, 5);
  EXPECT_EQ(spans.RowBegin(1), spans.RowEnd(1));
}

}  // namespace
}  // namespace lumov::testing
