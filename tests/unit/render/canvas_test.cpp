#include "render/canvas.h"

#include <gtest/gtest.h>

#include "platform/core/text_codec.h"
#include "platform/fonts/font_match.h"
#include "unit/render/render_test_support.h"

namespace lumov::testing {
namespace {

const std::map<char, uint32_t> kColours = {{'.', 0x000000}, {'#', 0xFFFFFF}};

std::vector<std::string> LineArt(int w, int h, int x1, int y1, int x2, int y2) {
  auto s = TSurface::Create(w, h);
  DrawLine(*s, x1, y1, x2, y2, 0xFFFFFF);
  return ArtFromSurface(*s, kColours);
}

TEST(Canvas, LinesLeaveOutTheirEndPoint) {
  EXPECT_EQ(LineArt(5, 1, 0, 0, 4, 0), (std::vector<std::string>{"####."}));
  EXPECT_EQ(LineArt(5, 1, 4, 0, 0, 0), (std::vector<std::string>{".####"}));
  EXPECT_EQ(LineArt(3, 3, 0, 0, 2, 2), (std::vector<std::string>{"#..", ".#.", "..."}));
  EXPECT_EQ(LineArt(1, 4, 0, 3, 0, 0), (std::vector<std::string>{".", "#", "#", "#"}));
  // A line to its own start sets nothing.
  EXPECT_EQ(LineArt(2, 1, 1, 0, 1, 0), (std::vector<std::string>{".."}));
  // A shallow line steps once it is half way.
  EXPECT_EQ(LineArt(5, 2, 0, 0, 4, 1), (std::vector<std::string>{"##...", "..##."}));
}

TEST(Canvas, LinesFarOffTheSurfaceAreClippedNotWalked) {
  // Crossing the surface from far away: only the visible pixels, and the same
  // pixels as the unclipped walk would set.
  auto s = TSurface::Create(4, 4);
  DrawLine(*s, -2000000000, 1, 2000000000, 1, 0xFFFFFF);
  DrawLine(*s, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0xFFFFFF);
  EXPECT_EQ(ArtFromSurface(*s, kColours),
            (std::vector<std::string>{"#...", "####", "..#.", "...#"}));
  EXPECT_EQ(LineArt(6, 3, -4, -2, 8, 4), LineArt(6, 3, -4, -2, 8, 4));
  auto a = TSurface::Create(6, 3);
  auto b = TSurface::Create(30, 20);
  DrawLine(*a, -4, -2, 8, 4, 0xFFFFFF);
  DrawLine(*b, 6, 8, 18, 14, 0xFFFFFF);  // the same line moved by (10, 10)
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(a->GetPixel(x, y), b->GetPixel(x + 10, y + 10));
  }
}

TEST(Canvas, RectanglesExcludeRightAndBottomAndReversedOnesAreEmpty) {
  auto s = TSurface::Create(4, 3);
  FillRect(*s, {1, 0, 3, 2}, 0xFFFFFF);
  EXPECT_EQ(ArtFromSurface(*s, kColours), (std::vector<std::string>{".##.", ".##.", "...."}));
  auto e = TSurface::Create(4, 3);
  FillRect(*e, {3, 0, 1, 2}, 0xFFFFFF);
  FillRect(*e, {1, 1, 3, 1}, 0xFFFFFF);
  FillRect(*e, {-100, -100, INT32_MIN, 5}, 0xFFFFFF);
  EXPECT_EQ(ArtFromSurface(*e, kColours), (std::vector<std::string>{"....", "....", "...."}));
}

TEST(Canvas, PolygonsAreFilledWithTheirOutline) {
  // A triangle: the inside is filled, the outline covers every vertex and
  // edge, and the two meet without gaps.
  auto s = TSurface::Create(7, 5);
  const TPoint triangle[] = {{0, 0}, {6, 0}, {0, 4}};
  FillPolygon(*s, triangle, 3, 0xFFFFFF);
  EXPECT_EQ(ArtFromSurface(*s, kColours), (std::vector<std::string>{
                                              "#######",
                                              "######.",
                                              "####...",
                                              "###....",
                                              "#......",
                                          }));
  // A two-point polygon is a line there and back: both ends are set.
  auto l = TSurface::Create(4, 1);
  const TPoint line[] = {{0, 0}, {3, 0}};
  FillPolygon(*l, line, 2, 0xFFFFFF);
  EXPECT_EQ(ArtFromSurface(*l, kColours), (std::vector<std::string>{"####"}));
}

TEST(Canvas, ConcavePolygonMatchesGolden) {
  auto s = TSurface::Create(40, 40);
  s->Fill(0x102030);
  const TPoint star[] = {{20, 2},  {25, 15}, {38, 15}, {28, 24}, {32, 38},
                         {20, 30}, {8, 38},  {12, 24}, {2, 15},  {15, 15}};
  FillPolygon(*s, star, 10, 0x40C0FF);
  // Far-off points are clipped, not walked.
  const TPoint huge[] = {{-2000000000, 36}, {2000000000, 36}, {0, 2000000000}};
  FillPolygon(*s, huge, 3, 0xFF4040);
  ExpectMatchesGolden(*s, "polygon");
}

TEST(Canvas, FacesMatchTheInstalledJapaneseFonts) {
  EXPECT_EQ(MatchFontFace("IPAGothic", false, false).family, "IPAGothic");
  // The Windows face "ＭＳ ゴシック" stands for IPA Gothic; an unknown face
  // falls back to it.
  EXPECT_EQ(
      MatchFontFace("\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
                    false, false)
          .family,
      "IPAGothic");
  EXPECT_EQ(MatchFontFace("No Such Face At All", true, false).family, "IPAGothic");
}

TEST(Canvas, TextInIpaGothicMatchesGolden) {
  auto s = TSurface::Create(120, 44);
  s->Fill(0x000080);
  s->Font().face = "IPAGothic";
  s->Font().size = 12;
  s->Font().color = 0xFFFFFF;
  s->Font().brushClear = true;
  DrawText(*s, 2, 2, "Lumov 12pt");
  s->Font().size = 9;
  s->Font().color = 0xFFFF00;
  s->Font().style = kFontUnderline;
  s->Font().brushClear = false;
  s->Font().brushColor = 0x800000;
  DrawText(*s, 2, 24, Utf8ToCp932("日本語テキスト"));
  ExpectMatchesGolden(*s, "text");
}

// The default face has no bold or italic of its own: both styles are made up
// when the text is drawn, so each changes what is drawn.
TEST(Canvas, BoldAndItalicChangeTextInAFaceWithoutSuchVariants) {
  EXPECT_FALSE(MatchFontFace(kDefaultFontFamily, true, false).hasBold);
  EXPECT_FALSE(MatchFontFace(kDefaultFontFamily, false, true).hasItalic);
  auto draw = [](uint32_t style) {
    auto s = TSurface::Create(120, 30);
    s->Fill(0);
    s->Font().face = "";  // the canvas's default face
    s->Font().size = 12;
    s->Font().color = 0xFFFFFF;
    s->Font().style = style;
    s->Font().brushClear = true;
    DrawText(*s, 2, 2, "Lumov Ill");
    return s;
  };
  auto inked = [](const TSurface& s) {
    int n = 0;
    for (int32_t y = 0; y < s.Height(); ++y) {
      for (int32_t x = 0; x < s.Width(); ++x) n += s.GetPixel(x, y) != 0;
    }
    return n;
  };
  auto differs = [](const TSurface& a, const TSurface& b) {
    for (int32_t y = 0; y < a.Height(); ++y) {
      for (int32_t x = 0; x < a.Width(); ++x) {
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return true;
      }
    }
    return false;
  };
  auto plain = draw(0), bold = draw(kFontBold), italic = draw(kFontItalic);
  EXPECT_GT(inked(*bold), inked(*plain));
  EXPECT_TRUE(differs(*italic, *plain));
  EXPECT_TRUE(differs(*draw(kFontBold | kFontItalic), *bold));
}

TEST(Canvas, TextExtentFollowsThePointSize) {
  auto s = TSurface::Create(1, 1);
  s->Font().face = "IPAGothic";  // a monospaced face: half-width glyphs are half an em
  s->Font().size = 12;           // 16 pixels at 96 pixels per inch
  const TTextSize ascii = TextExtent(*s, "abcd");
  EXPECT_EQ(ascii.width, 4 * 8);
  EXPECT_GE(ascii.height, 16);
  const TTextSize wide = TextExtent(*s, Utf8ToCp932("日本"));
  EXPECT_EQ(wide.width, 2 * 16);
  s->Font().size = 24;
  EXPECT_EQ(TextExtent(*s, "abcd").width, 4 * 16);
}

}  // namespace
}  // namespace lumov::testing
