// A busy frame drawn on several threads, in bands, is the same picture as
// drawn on one: every kind of sprite, clipped at every edge, mirrored,
// turned, scaled, blended, over and under text, lines and polygons.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/pattern.h"
#include "graphics/sprite_list.h"
#include "render/canvas.h"

namespace lumov::testing {
namespace {

// Draws the same 700 sprites once on one thread and once on several, then requires equal pixels
// and equal colour keys left in the patterns. Sheet builds the pattern pictures, and Fill derives
// each sprite from its index alone, so two lists filled separately hold the same items. Both draws
// share the global PatternList, so its key state has to be reset before each of them.
constexpr uint32_t kKey = 0xFF00FF;

// A picture of four framed patterns of 24 x 20 with keyed holes.
std::shared_ptr<TPatRects> Sheet(bool spans) {
  auto sheet = std::make_shared<TPatRects>();
  sheet->surface = TSurface::Create(4 * 27 + 2, 24);
  sheet->surface->Fill(0xFFFFFF);
  uint32_t seed = 3;
  for (int k = 0; k < 4; ++k) {
    const int x0 = 1 + 27 * k;
    // The frame adds one pixel on each side of the 24 x 20 pattern and leaves a white column
    // before the next: k = 0 covers columns 1 to 26, k = 1 starts at 28.
    FillRect(*sheet->surface, {x0, 1, x0 + 26, 23}, k % 2 ? 0x000000 : kKey);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 24; ++x) {
        seed = seed * 1103515245u + 12345u;
        const bool hole = (seed >> 16) % 4 == 0 || (x - 12) * (x - 12) + (y - 10) * (y - 10) > 110;
        // The lowest bit keeps opaque pixels from being black, the key of the odd patterns. Holes
        // are not changed, because | binds tighter than ?:.
        sheet->surface->SetPixel(x0 + 1 + x, 2 + y,
                                 hole ? (k % 2 ? 0x000000 : kKey) : ((seed >> 8) & 0xFFFFFF) | 1);
      }
    }
  }
  CutPatterns(*sheet->surface, sheet->elems);
  if (spans) sheet->MakeSpans();
  return sheet;
}

void Fill(TSpriteList& list, const TSurface& panel) {
  for (int i = 0; i < 700; ++i) {
    // Positions lie within -50..849 and -50..649, so sprites cross the edges of the 800 x 600
    // surface; item 0 starts at (-50, -50).
    const int32_t x = (i * 7919) % 900 - 50, y = (i * 104729) % 700 - 50;
    const int32_t depth = i % 7;
    switch (i % 9) {
      case 0:
      case 1:
      case 2:
        list.Append(std::make_unique<TGrpSprite>(0, x, y, depth, i % 8, i % 3 == 0));
        break;
      case 3: {
        auto s = std::make_unique<TDxGrpSprite>(0, x, y, depth, i % 8, i % 2 == 0);
        s->angle = i * 13;
        s->scaleX = 0.5L + (i % 5) / 2.0L;
        s->scaleY = 0.75L + (i % 3) / 2.0L;
        s->alpha = i % 4 == 0 ? 128 : 255;
        list.Append(std::move(s));
        break;
      }
      case 4:
        // The factor is at most 79, and 79 * 3 = 237 still fits a byte, so no colour channel
        // carries into the next.
        list.Append(std::make_unique<TRectSprite>(
            0, x, y, x + 40, y + 25, 0x010203u * static_cast<uint32_t>(i % 80), depth));
        break;
      case 5:
        if (i % 45 == 5) {
          list.Append(std::make_unique<TTxtSprite>(0, x, y, depth, "Line " + std::to_string(i),
                                                   0xFFFFFF, 12));
        } else {
          list.Append(std::make_unique<TLineSprite>(0, x, y, x + 60, y + 33, 0x00FF00, depth));
        }
        break;
      case 6:
        list.Append(std::make_unique<TPolygonSprite>(
            0, x, y, std::vector<TPoint>{{x, y}, {x + 30, y + 5}, {x + 10, y + 40}}, 0x3366FF,
            depth));
        break;
      case 7: {
        auto m = std::make_unique<TMapSprite>(0, &panel, panel.Width(), panel.Height(), depth);
        m->x = x;
        m->y = y;
        // Views can run past the 64 x 48 panel and wrap: item 16 scrolls by 16, so its 50 columns
        // would end at 66.
        m->scrollX = i % 30;
        m->scrollY = i % 20;
        m->viewWidth = 50;
        m->viewHeight = 40;
        m->alpha = i % 2 ? 255 : 100;
        m->rotated = i % 4 == 3;
        m->angle = i;
        list.Append(std::move(m));
        break;
      }
      default:
        list.Append(std::make_unique<TGrpSprite>(0, x, y, depth, 1000 + i, false));  // none
    }
  }
}

TEST(DrawBands, ManyThreadsDrawTheSamePictureAsOne) {
  for (const bool spans : {true, false}) {
    PatternList().Truncate(0);
    PatternList().Add(Sheet(spans));
    PatternList().Add(Sheet(!spans));
    auto panel = TSurface::Create(64, 48);
    for (int32_t y = 0; y < 48; ++y) {
      // The constant 7 in the low byte keeps the gradient from ever equalling the key 0.
      for (int32_t x = 0; x < 64; ++x) panel->SetPixel(x, y, (x * 4) << 16 | (y * 5) << 8 | 7);
    }
    FillRect(*panel, {10, 10, 30, 20}, 0);  // keyed by the panel's key, 0
    for (const int threads : {2, 3, 4, 7}) {
      TSpriteList one, many;
      Fill(one, *panel);
      Fill(many, *panel);
      one.SetDrawThreads(1);
      many.SetDrawThreads(threads, 0);
      auto a = TSurface::Create(800, 600);
      auto b = TSurface::Create(800, 600);
      a->Fill(0x203040);
      b->Fill(0x203040);
      // Collects the key each entry was left with, then overwrites it and the surface's key, so
      // the next draw cannot inherit the previous one's state. The first call below is made only
      // for that reset.
      auto keys = [] {
        std::vector<int64_t> k;
        for (size_t e = 0; e < PatternList().Entries(); ++e) {
          k.push_back(PatternList().Entry(e)->currentKey);
          PatternList().Entry(e)->currentKey = -2;
          PatternList().Entry(e)->surface->SetColorKey(0x123456);
        }
        return k;
      };
      keys();
      one.DrawAll(*a);
      const std::vector<int64_t> afterOne = keys();
      many.DrawAll(*b);
      const std::vector<int64_t> afterMany = keys();
      EXPECT_EQ(std::memcmp(a->Pixels(), b->Pixels(), sizeof(uint32_t) * 800 * 600), 0)
          << threads << " threads, spans " << spans;
      // The patterns' pictures end with the colour key one thread leaves.
      EXPECT_EQ(afterOne, afterMany);
    }
  }
  // The list is global, so patterns left here would shift the numbers of those added later.
  PatternList().Truncate(0);
}

}  // namespace
}  // namespace lumov::testing
