#include "graphics/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/drawing_state.h"
#include "graphics/pattern.h"
#include "graphics/sprite_list.h"
#include "platform/core/text_codec.h"
#include "render/blit.h"
#include "render/canvas.h"
#include "support/test_links.h"
#include "unit/render/render_test_support.h"

namespace lumov::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBg = 0x203040;

// Patterns for the sprite tests, all framed in magenta on white:
//   0: 21 x 3, red with a magenta (transparent) pixel at its left end
//   1: 20 x 10, green
//   2: 4 x 2, the top row red, green, blue, yellow, the bottom row black
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PatternList().Truncate(0);
    DrawingState() = TDrawingState{};
    auto rects = std::make_shared<TPatRects>();
    rects->surface = TSurface::Create(64, 20);
    TSurface& s = *rects->surface;
    s.Fill(kWhite);
    auto frame = [&](int x0, int y0, int w, int h) {
      FillRect(s, {x0, y0, x0 + w + 2, y0 + h + 2}, 0xFF00FF);
      FillRect(s, {x0 + 1, y0 + 1, x0 + w + 1, y0 + h + 1}, kWhite);
    };
    frame(1, 1, 21, 3);
    FillRect(s, {2, 2, 23, 5}, 0xFF0000);
    s.SetPixel(2, 2, 0xFF00FF);
    frame(25, 1, 20, 10);
    FillRect(s, {26, 2, 46, 12}, 0x00FF00);
    frame(48, 1, 4, 2);
    const uint32_t top[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    for (int i = 0; i < 4; ++i) {
      s.SetPixel(49 + i, 2, top[i]);
      s.SetPixel(49 + i, 3, 0);
    }
    CutPatterns(s, rects->elems);
    ASSERT_EQ(rects->elems.size(), 3u);
    PatternList().Add(rects);
  }
  void TearDown() override { PatternList().Truncate(0); }

  static std::unique_ptr<TSurface> Target(int w, int h) {
    auto t = TSurface::Create(w, h);
    t->Fill(kBg);
    return t;
  }
  // Columns of row y that are not the background.
  static int Covered(const TSurface& t, int y) {
    int n = 0;
    for (int x = 0; x < t.Width(); ++x) n += t.GetPixel(x, y) != kBg;
    return n;
  }
};

TEST_F(SpriteTest, PatternSpritesAreCentredKeyedAndMirrored) {
  auto t = Target(8, 4);
  TGrpSprite(0, 4, 2, 0, 2, false).Draw(*t);  // 4 x 2: top left (2, 1)
  EXPECT_EQ(t->GetPixel(2, 1), 0xFF0000u);
  EXPECT_EQ(t->GetPixel(5, 1), 0xFFFF00u);
  EXPECT_EQ(t->GetPixel(2, 2), 0u);
  auto m = Target(8, 4);
  TGrpSprite(0, 4, 2, 0, 2, true).Draw(*m);
  EXPECT_EQ(m->GetPixel(2, 1), 0xFFFF00u);
  EXPECT_EQ(m->GetPixel(5, 1), 0xFF0000u);
  // The magenta pixel of pattern 0 is its frame colour: transparent.
  auto k = Target(30, 4);
  TGrpSprite(0, 15, 1, 0, 0, false).Draw(*k);  // 21 wide: left = 15 - 10
  EXPECT_EQ(k->GetPixel(5, 0), kBg);
  EXPECT_EQ(k->GetPixel(6, 0), 0xFF0000u);
  EXPECT_EQ(Covered(*k, 0), 20);
  // Unknown patterns draw nothing and cover one pixel.
  auto u = Target(4, 4);
  TGrpSprite(0, 1, 1, 0, 3, false).Draw(*u);
  TGrpSprite(0, 1, 1, 0, -1, false).Draw(*u);
  EXPECT_EQ(Covered(*u, 1), 0);
  EXPECT_EQ(TGrpSprite(0, 7, 9, 0, 3, false).GetBounds(nullptr), (TRect{7, 9, 8, 10}));
  EXPECT_EQ(TGrpSprite(0, 15, 1, 0, 0, false).GetBounds(nullptr), (TRect{5, 0, 26, 3}));
}

TEST_F(SpriteTest, ScaledSpritesRoundTheirDrawnSize) {
  struct Case {
    long double scale;
    bool mirrored;
    int covered;  // drawn width of the 21-pixel pattern
  };
  // Trunc(21 * 0.5 + 0.5) = 11; mirrored Trunc(-10.5 + 0.5) = -10: 10 wide.
  for (const Case& c : {Case{0.5L, false, 11}, Case{0.5L, true, 10}, Case{1.0L, false, 21},
                        Case{2.0L, false, 42}, Case{0.0L, false, 0}}) {
    auto t = Target(60, 10);
    TDxGrpSprite s(0, 30, 5, 0, 0, c.mirrored);
    s.scaleX = s.scaleY = c.scale;
    s.Draw(*t);
    // The transparent pixel is one source column: count the drawn span.
    int first = -1, last = -1;
    for (int x = 0; x < 60; ++x) {
      for (int y = 0; y < 10; ++y) {
        if (t->GetPixel(x, y) != kBg) {
          if (first < 0) first = x;
          last = x;
        }
      }
    }
    const int span = first < 0 ? 0 : last - first + 1;
    EXPECT_NEAR(span, c.covered, 1) << "scale " << static_cast<double>(c.scale);
  }
  // Exactly: pattern 1 (20 x 10) at 0.5 is drawn 10 x 5 with its top left
  // at (30 - 5, 5 - 2).
  auto t = Target(60, 10);
  TDxGrpSprite half(0, 30, 5, 0, 1, false);
  half.scaleX = half.scaleY = 0.5L;
  half.Draw(*t);
  for (int y : {3, 7}) EXPECT_EQ(Covered(*t, y), 10) << y;
  for (int y : {2, 8}) EXPECT_EQ(Covered(*t, y), 0) << y;
  EXPECT_EQ(t->GetPixel(25, 3), 0x00FF00u);
  EXPECT_EQ(t->GetPixel(34, 7), 0x00FF00u);
  // Bounds truncate without the rounding term: 21 * 0.5 = 10.5 -> 10 and
  // 3 * 0.5 -> 1.
  TDxGrpSprite b(0, 30, 5, 0, 0, false);
  b.scaleX = b.scaleY = 0.5L;
  EXPECT_EQ(b.GetBounds(nullptr), (TRect{25, 5, 35, 6}));
}

TEST_F(SpriteTest, ScaledSpriteTurnsAQuarterAndBlends) {
  auto t = Target(8, 8);
  TDxGrpSprite s(0, 4, 4, 0, 2, false);
  s.angle = 90;  // a quarter turn: 64 256ths
  s.Draw(*t);
  // The 4 x 2 pattern stands 2 x 4; its top row is the right column.
  EXPECT_EQ(t->GetPixel(4, 2), 0xFF0000u);
  EXPECT_EQ(t->GetPixel(4, 5), 0xFFFF00u);
  EXPECT_EQ(t->GetPixel(3, 2), 0u);
  auto a = Target(8, 8);
  TDxGrpSprite h(0, 4, 4, 0, 2, false);
  h.alpha = 128;
  h.Draw(*a);
  EXPECT_EQ(a->GetPixel(2, 3), BlendPixel(0xFF0000, kBg, 128));
}

TEST(SpriteAngles, DegreesBecome256thsOfATurn) {
  struct Case {
    int32_t degrees, expected;
  };
  for (const Case& c :
       {Case{0, 0}, Case{90, 64}, Case{180, 128}, Case{359, 255}, Case{360, 0}, Case{-90, 192},
        Case{-360, 0}, Case{725, 3}, Case{INT32_MIN, 164}, Case{INT32_MAX, 90}}) {
    EXPECT_EQ(ConvertAngle(c.degrees), c.expected) << c.degrees;
  }
}

TEST_F(SpriteTest, LinesRectanglesAndTheirBounds) {
  auto t = Target(6, 3);
  TLineSprite(0, 0, 1, 5, 1, 0x0000FF, 0).Draw(*t);  // Windows colour: red is the low byte
  EXPECT_EQ(t->GetPixel(0, 1), 0xFF0000u);
  EXPECT_EQ(t->GetPixel(4, 1), 0xFF0000u);
  EXPECT_EQ(t->GetPixel(5, 1), kBg);  // the end point is not set
  EXPECT_EQ(TLineSprite(0, 9, 1, 2, 7, 0, 0).GetBounds(nullptr), (TRect{2, 1, 9, 7}));
  // fillRect(10, 10, 5, 20): nothing drawn, but bounds of (5, 10)-(10, 20).
  auto r = Target(30, 30);
  TRectSprite reversed(0, 10, 10, 5, 20, kWhite, 0);
  reversed.Draw(*r);
  for (int y = 0; y < 30; ++y) EXPECT_EQ(Covered(*r, y), 0);
  EXPECT_EQ(reversed.GetBounds(nullptr), (TRect{5, 10, 10, 20}));
  TRectSprite(0, 1, 1, 4, 3, kWhite, 0).Draw(*r);
  EXPECT_EQ(Covered(*r, 1), 3);
  EXPECT_EQ(Covered(*r, 3), 0);
}

TEST_F(SpriteTest, PolygonsTakeAtMost99TableEntries) {
  // Entries 0..3 are the corners of a small square and 4..98 repeat the
  // last corner; entry 99 lies far out and would stretch the polygon if it
  // were used.
  const TPoint corners[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (int i = 0; i < kPolygonTableSize; ++i) {
    SetPolygonPoint(i, corners[std::min(i, 3)].x, corners[std::min(i, 3)].y);
  }
  SetPolygonPoint(99, 30, 30);
  SetPolygonPoint(100, 50, 50);  // outside the table: ignored
  SetPolygonPoint(-1, 50, 50);
  EXPECT_EQ(DrawingState().polygon[99].x, 30);
  auto sprite = MakePolygonSprite(0, 2, 2, 150, 0xFFFFFF, 0);
  ASSERT_EQ(sprite->points.size(), 99u);
  EXPECT_EQ(sprite->points[98].y, 2 + 4);
  auto t = Target(40, 40);
  sprite->Draw(*t);
  EXPECT_EQ(Covered(*t, 4), 5);  // x 2..6
  EXPECT_EQ(Covered(*t, 20), 0);
  EXPECT_EQ(sprite->GetBounds(nullptr), (TRect{-8, -8, 12, 12}));
  // A later change of the table does not move a sprite already made.
  SetPolygonPoint(0, 20, 20);
  EXPECT_EQ(sprite->points[0].x, 2);
  EXPECT_EQ(MakePolygonSprite(0, 0, 0, -5, 0, 0)->points.size(), 0u);
}

TEST_F(SpriteTest, TextSpritesTakeTheFontCurrentWhenMade) {
  DrawingState().fontFace = "IPAGothic";
  DrawingState().fontStyle = kFontBold;
  TTxtSprite text(0, 3, 4, 0, Utf8ToCp932("あA"), 0x00FFFF, 12);
  DrawingState().fontFace.clear();
  EXPECT_EQ(text.fontFace, "IPAGothic");
  EXPECT_EQ(text.fontStyle, kFontBold);
  auto t = Target(40, 24);
  text.Draw(*t);
  EXPECT_EQ(t->Font().face, "IPAGothic");
  EXPECT_TRUE(t->Font().brushClear);
  EXPECT_EQ(t->Font().color, 0xFFFF00u);  // Windows 0x00FFFF is yellow
  // An empty face keeps the target's.
  TTxtSprite(0, 0, 0, 0, "x", 0, 9).Draw(*t);
  EXPECT_EQ(t->Font().face, "IPAGothic");
  // Bounds: the text measured on the measure surface at the sprite's size.
  auto measure = TSurface::Create(1, 1);
  measure->Font().face = "IPAGothic";
  measure->Font().size = 40;
  const TRect b = text.GetBounds(measure.get());
  measure->Font().size = 12;
  const TTextSize extent = TextExtent(*measure, text.text);
  EXPECT_EQ(b, (TRect{3, 4, 3 + extent.width, 4 + extent.height}));
  EXPECT_EQ(extent.width, 16 + 8);
}

TEST_F(SpriteTest, MapSpriteDrawsFourWrappedPieces) {
  // A 60 x 40 map whose every pixel is distinct; scrolled to (50, 30) with a
  // 50 x 20 view: the last 10 columns come first, then the first 40.
  auto map = TSurface::Create(60, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) map->SetPixel(x, y, 0x010000 + static_cast<uint32_t>(y * 256 + x));
  }
  map->SetColorKey(map->GetPixel(55, 35));
  TMapSprite sprite(0, map.get(), 60, 40, 10);
  sprite.x = 3;
  sprite.y = 2;
  sprite.scrollX = 50;
  sprite.scrollY = 30;
  sprite.viewWidth = 50;
  sprite.viewHeight = 20;
  auto t = Target(56, 24);
  sprite.Draw(*t);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 56; ++x) {
      uint32_t expected = kBg;
      if (x >= 3 && x < 53 && y >= 2 && y < 22) {
        const int sx = (50 + x - 3) % 60, sy = (30 + y - 2) % 40;
        if (!(sx == 55 && sy == 35)) expected = map->GetPixel(sx, sy);
      }
      ASSERT_EQ(t->GetPixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(sprite.GetBounds(nullptr), (TRect{3, 2, 53, 22}));
  // Blended pieces land in the same places.
  sprite.alpha = 100;
  auto a = Target(56, 24);
  sprite.Draw(*a);
  EXPECT_EQ(a->GetPixel(3 + 10, 2 + 10), BlendPixel(map->GetPixel(0, 0), kBg, 100));
  // Out-of-range scrolls read nothing outside the map.
  sprite.scrollX = 1000;
  sprite.scrollY = -1000;
  sprite.Draw(*a);
}

TEST_F(SpriteTest, RotatedMapSpriteTurnsTheWholeMapAboutItsCentre) {
  auto map = TSurface::Create(4, 2);
  for (int x = 0; x < 4; ++x) {
    map->SetPixel(x, 0, 0xFF0000 + static_cast<uint32_t>(x));
    map->SetPixel(x, 1, 0x0000FF);
  }
  map->SetColorKey(0x0000FF);
  TMapSprite sprite(0, map.get(), 4, 2, 0);
  sprite.x = 4;
  sprite.y = 4;
  sprite.scrollX = 3;  // not used when rotated
  sprite.rotated = true;
  sprite.angle = 90;
  auto t = Target(8, 8);
  sprite.Draw(*t);
  auto expected = Target(8, 8);
  BlitRotated(*expected, 4, 4, *map, map->Bounds(), 4, 2, 64, 255, kBlitKeyed);
  EXPECT_EQ(ArtFromSurface(*t, {}), ArtFromSurface(*expected, {}));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(t->GetPixel(x, y), expected->GetPixel(x, y));
  }
  EXPECT_EQ(t->GetPixel(4, 2), 0xFF0000u);
  EXPECT_EQ(sprite.GetBounds(nullptr), (TRect{2, 3, 6, 5}));
}

TEST_F(SpriteTest, DrawListDrawsDeeperSpritesFirst) {
  TSpriteList list;
  list.Append(std::make_unique<TRectSprite>(0, 0, 0, 4, 4, 0x0000FF, -3));
  list.Append(std::make_unique<TRectSprite>(0, 0, 0, 4, 4, 0x00FF00, 5));
  list.Append(std::make_unique<TRectSprite>(0, 0, 0, 2, 2, 0xFF0000, INT32_MIN));
  list.Append(std::make_unique<TRectSprite>(0, 0, 0, 1, 1, 0xFFFFFF, INT32_MAX));
  auto t = Target(4, 4);
  list.DrawAll(*t);
  // INT32_MAX farthest back, then 5, then -3; INT32_MIN in front.
  EXPECT_EQ(t->GetPixel(3, 3), 0xFF0000u);  // -3 (red, Windows 0x0000FF) covers 5
  EXPECT_EQ(t->GetPixel(0, 0), 0x0000FFu);  // INT32_MIN drawn last
  EXPECT_EQ(list.At(0).depth, INT32_MAX);
  EXPECT_EQ(list.At(3).depth, INT32_MIN);
}

TEST_F(SpriteTest, HitTestUsesStrictCentreDistances) {
  TSpriteList list;
  list.Append(std::make_unique<TGrpSprite>(7, 100, 50, 0, 1, false));  // 20 x 10: 90..110
  auto hit = [&](int x, int y) { return !list.HitTest({x, y, x + 1, y + 1}, nullptr).empty(); };
  EXPECT_FALSE(hit(110, 50));  // |100 - 110| = 10, not below 10
  EXPECT_TRUE(hit(109, 50));
  EXPECT_FALSE(hit(90, 50));  // the left edge alike: the query's half width is 0
  EXPECT_TRUE(hit(91, 50));
  EXPECT_TRUE(hit(100, 54));
  EXPECT_FALSE(hit(100, 55));
  EXPECT_FALSE(hit(100, 45));
  EXPECT_TRUE(hit(100, 46));
}

TEST_F(SpriteTest, HitTestReportsEachOwnerOnceInListOrder) {
  TSpriteList list;
  list.Append(std::make_unique<TRectSprite>(3, 0, 0, 10, 10, 0, 0));
  list.Append(std::make_unique<TRectSprite>(0, 0, 0, 10, 10, 0, 0));  // no owner
  list.Append(std::make_unique<TRectSprite>(9, 2, 2, 8, 8, 0, 0));
  list.Append(std::make_unique<TRectSprite>(3, 1, 1, 9, 9, 0, 0));
  list.Append(std::make_unique<TRectSprite>(5, 50, 50, 60, 60, 0, 0));
  EXPECT_EQ(list.HitTest({5, 5, 6, 6}, nullptr), (std::vector<TSpriteOwner>{3, 9}));
}

std::vector<TSpriteOwner> gOwnerEvents;

TEST_F(SpriteTest, SpritesHoldTheirOwnersUntilTheListIsCleared) {
  gOwnerEvents.clear();
  TTestLinks& links = UseTestLinks();
  links.onHoldSpriteOwner = [](TSpriteOwner o) { gOwnerEvents.push_back(o); };
  links.onReleaseSpriteOwner = [](TSpriteOwner o) { gOwnerEvents.push_back(1000 + o); };
  {
    TSpriteList list;
    list.Append(std::make_unique<TRectSprite>(1, 0, 0, 1, 1, 0, 0));
    list.Append(std::make_unique<TRectSprite>(0, 0, 0, 1, 1, 0, 0));
    list.Append(std::make_unique<TRectSprite>(2, 0, 0, 1, 1, 0, 0));
    EXPECT_EQ(gOwnerEvents, (std::vector<TSpriteOwner>{1, 2}));
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
  }
  SetKernelLinks(nullptr);
  // Freed from the last to the first; no owner, no reference.
  EXPECT_EQ(gOwnerEvents, (std::vector<TSpriteOwner>{1, 2, 1002, 1001}));
}

TEST_F(SpriteTest, SceneOfEveryKindMatchesGolden) {
  auto map = TSurface::Create(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) map->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? 0x8080FF : 0x404080);
  }
  DrawingState().fontFace = "IPAGothic";
  TSpriteList list;
  auto m = std::make_unique<TMapSprite>(0, map.get(), 16, 16, 10);
  m->x = 60, m->y = 4, m->scrollX = 10, m->scrollY = 6, m->viewWidth = 24, m->viewHeight = 20;
  list.Append(std::move(m));
  list.Append(std::make_unique<TGrpSprite>(0, 14, 8, 0, 0, false));
  list.Append(std::make_unique<TGrpSprite>(0, 14, 14, 0, 0, true));
  auto dx = std::make_unique<TDxGrpSprite>(0, 40, 30, -1, 1, false);
  dx->angle = 30, dx->alpha = 160, dx->scaleX = 1.5L, dx->scaleY = 0.8L;
  list.Append(std::move(dx));
  list.Append(std::make_unique<TLineSprite>(0, 2, 46, 90, 30, 0x00FFFF, 0));
  list.Append(std::make_unique<TRectSprite>(0, 70, 36, 92, 46, 0x0080FF, 1));
  for (int i = 0; i < 5; ++i) SetPolygonPoint(i, i % 2 ? 8 : 0, (i * 7) % 12);
  list.Append(MakePolygonSprite(0, 4, 20, 5, 0xFF8000, 2));
  list.Append(std::make_unique<TTxtSprite>(0, 2, 34, -5, Utf8ToCp932("スプライト"), 0xFFFFFF, 9));
  auto t = Target(96, 48);
  list.DrawAll(*t);
  ExpectMatchesGolden(*t, "sprite_scene", "graphics");
}

}  // namespace
}  // namespace lumov::testing
