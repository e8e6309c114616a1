/*
 * Draws small letter pictures onto a yellow target and compares the result, again as letters, with
 * the expected rows. The cases go from plain, keyed and mirrored copies through clipping, blending
 * and stretching to rotation. Wide copies are compared with a slow pixel loop, and the scaled
 * turns with a stored golden picture.
 */
#include "render/blit.h"

#include <gtest/gtest.h>

#include "unit/render/render_test_support.h"

namespace lumov::testing {
namespace {

// The table serves both directions, letters to pixels and back, so no two letters may share a
// colour.
const std::map<char, uint32_t> kColours = {{'.', 0x000000}, {'k', 0xFF00FF}, {'r', 0xFF0000},
                                           {'g', 0x00FF00}, {'b', 0x0000FF}, {'w', 0xFFFFFF},
                                           {'y', 0xFFFF00}};

// No row or column repeats another, so a shifted or mirrored copy shows up. The key is set on the
// surface, yet only kBlitKeyed makes a copy honour it: the plain case still draws the k pixels.
std::unique_ptr<TSurface> Source() {
  auto s = SurfaceFromArt({"rgk", "kbw"}, kColours);
  s->SetColorKey(0xFF00FF);
  return s;
}

// Yellow does not occur in Source, so a y in the result marks a pixel the copy left alone.
std::unique_ptr<TSurface> Target(int w, int h) {
  auto t = TSurface::Create(w, h);
  t->Fill(0xFFFF00);
  return t;
}

TEST(Blit, PlainKeyedAndMirroredCopies) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"plain", 0, {"yyyyy", "yrgky", "ykbwy", "yyyyy"}},
      {"keyed", kBlitKeyed, {"yyyyy", "yrgyy", "yybwy", "yyyyy"}},
      {"mirrored", kBlitMirror, {"yyyyy", "ykgry", "ywbky", "yyyyy"}},
      {"keyed mirrored", kBlitKeyed | kBlitMirror, {"yyyyy", "yygry", "ywbyy", "yyyyy"}},
  };
  auto src = Source();
  for (const auto& c : cases) {
    auto t = Target(5, 4);
    Blit(*t, 1, 1, *src, src->Bounds(), c.flags);
    EXPECT_EQ(ArtFromSurface(*t, kColours), c.expected) << c.name;
  }
}

TEST(Blit, ClipsAtEveryEdgeOfTargetAndSource) {
  auto src = Source();
  // Off the top left of the target.
  auto t = Target(3, 2);
  // The first row and column fall outside, so only "bw" from the source's second row is left, at
  // the target's corner.
  Blit(*t, -1, -1, *src, src->Bounds(), 0);
  EXPECT_EQ(ArtFromSurface(*t, kColours), (std::vector<std::string>{"bwy", "yyy"}));
  // Mirrored off the right edge: the left of the mirrored picture stays.
  t = Target(3, 2);
  // Mirroring turns "rgk" into "kgr", and the cut at the right edge then loses r, the source's
  // left column.
  Blit(*t, 1, 0, *src, src->Bounds(), kBlitMirror);
  EXPECT_EQ(ArtFromSurface(*t, kColours), (std::vector<std::string>{"ykg", "ywb"}));
  // A source rectangle reaching outside the source draws only what exists,
  // where it would have been.
  t = Target(5, 4);
  Blit(*t, 0, 0, *src, {-1, -1, 4, 3}, 0);
  EXPECT_EQ(ArtFromSurface(*t, kColours),
            (std::vector<std::string>{"yyyyy", "yrgky", "ykbwy", "yyyyy"}));
  t = Target(5, 4);
  // The rectangle is five wide with one empty column on each side. Source column 0 sits at offset
  // 1 and mirrors to offset 3, which gives "ykgry".
  Blit(*t, 0, 0, *src, {-1, -1, 4, 3}, kBlitMirror);
  EXPECT_EQ(ArtFromSurface(*t, kColours),
            (std::vector<std::string>{"yyyyy", "ykgry", "ywbky", "yyyyy"}));
  // Far away and absurd rectangles draw nothing and read nothing.
  t = Target(3, 2);
  // The width of this rectangle does not fit in 32 signed bits, so the clipping must not compute
  // it that way.
  Blit(*t, INT32_MAX - 1, INT32_MIN + 1, *src, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0);
  // Left 2 lies beyond right 1, which makes the rectangle empty.
  Blit(*t, 0, 0, *src, {2, 0, 1, 2}, 0);
  EXPECT_EQ(ArtFromSurface(*t, kColours), (std::vector<std::string>{"yyy", "yyy"}));
}

TEST(Blit, WideKeyedCopiesMatchAPixelByPixelCopy) {
  // Wide enough for the four- and eight-pixel steps and their remainders,
  // at positions that clip on either side.
  auto src = TSurface::Create(37, 5);
  uint32_t seed = 12345;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 37; ++x) {
      // Unsigned arithmetic wraps, so the fixed seed gives the same picture on every run.
      seed = seed * 1103515245 + 12345;
      // About a third of the pixels get the key colour, which mixes drawn and skipped pixels
      // within a single wide step.
      src->SetPixel(x, y, (seed >> 16) % 3 == 0 ? 0xFF00FF : (seed & 0xFFFFFF));
    }
  }
  src->SetColorKey(0xFF00FF);
  for (uint32_t flags : {kBlitKeyed, kBlitKeyed | kBlitMirror, kBlitMirror, 0u}) {
    // The copy is 35 wide on a target of 48: -9 cuts nine columns on the left, 20 cuts seven on
    // the right, and 0 and 3 fit.
    for (int dx : {-9, 0, 3, 20}) {
      auto t = Target(48, 7);
      auto expected = Target(48, 7);
      Blit(*t, dx, 1, *src, {1, 0, 36, 5}, flags);
      for (int y = 0; y < 5; ++y) {
        for (int i = 0; i < 35; ++i) {
          // Mirrored, the first target column reads source column 35, the last one inside the
          // rectangle, and the final one reads column 1.
          const int sx = (flags & kBlitMirror) ? 35 - i : 1 + i;
          const uint32_t p = src->GetPixel(sx, y);
          if ((flags & kBlitKeyed) && p == 0xFF00FF) continue;
          // With dx = -9 the first nine x values are negative, so the reference relies on SetPixel
          // ignoring positions off the surface.
          expected->SetPixel(dx + i, 1 + y, p);
        }
      }
      for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 48; ++x) {
          ASSERT_EQ(t->GetPixel(x, y), expected->GetPixel(x, y))
              << "flags " << flags << " dx " << dx << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Blit, OverlappingCopyWithinOneSurfaceReadsTheOldPicture) {
  auto s = SurfaceFromArt({"rgb.."}, kColours);
  // Copying left to right in place would read pixels already overwritten and give "rrrr.".
  Blit(*s, 1, 0, *s, {0, 0, 3, 1}, 0);
  EXPECT_EQ(ArtFromSurface(*s, kColours), (std::vector<std::string>{"rrgb."}));
}

TEST(Blit, AlphaBlendsEachChannelExactly) {
  auto src = TSurface::Create(1, 1);
  src->SetPixel(0, 0, 0xFF8000);
  struct Case {
    int alpha;
    uint32_t expected;
  };
  // Over 0x0000FF: red 255 * a / 255, green 128 * a / 255, blue 255 * (255 - a) / 255.
  const Case cases[] = {{0, 0x0000FF}, {255, 0xFF8000}, {128, 0x80407F},
                        {1, 0x0101FE}, {300, 0xFF8000}, {-5, 0x0000FF}};
  for (const auto& c : cases) {
    auto t = TSurface::Create(1, 1);
    t->SetPixel(0, 0, 0x0000FF);
    // Results round to the nearest value: at alpha 1, green is 128 / 255, about 0.502, and becomes
    // 1. At 128 it is 64.25 and becomes 0x40. Alpha outside 0 to 255 is clamped, so 300 acts as
    // 255 and -5 as 0.
    BlitAlpha(*t, 0, 0, *src, src->Bounds(), c.alpha, 0);
    EXPECT_EQ(t->GetPixel(0, 0), c.expected) << "alpha " << c.alpha;
  }
  // The key stays transparent while blending.
  src->SetColorKey(0xFF8000);
  auto t = TSurface::Create(1, 1);
  // The only source pixel is the key, so the target keeps the black it was created with.
  BlitAlpha(*t, 0, 0, *src, src->Bounds(), 128, kBlitKeyed);
  EXPECT_EQ(t->GetPixel(0, 0), 0u);
}

TEST(Blit, StretchSamplesPixelCentres) {
  auto src = SurfaceFromArt({"rgb"}, kColours);
  auto t = Target(6, 2);
  // Target pixel x reads source column (x + 0.5) * 3 / 6, rounded down: 0, 0, 1, 1, 2, 2.
  BlitStretched(*t, {0, 0, 6, 1}, *src, src->Bounds(), 0);
  BlitStretched(*t, {0, 1, 6, 2}, *src, src->Bounds(), kBlitMirror);
  EXPECT_EQ(ArtFromSurface(*t, kColours), (std::vector<std::string>{"rrggbb", "bbggrr"}));
  t = Target(2, 1);
  // Shrinking to two pixels samples at 0.75 and 2.25, so g is passed over.
  BlitStretched(*t, {0, 0, 2, 1}, *src, src->Bounds(), 0);
  EXPECT_EQ(ArtFromSurface(*t, kColours), (std::vector<std::string>{"rb"}));
}

TEST(BlitRotated, UnturnedAndUnscaledDrawsLikeAnUnscaledSprite) {
  auto src = Source();
  auto a = Target(6, 5);
  auto b = Target(6, 5);
  // The position given is the centre, not the corner. Half of 3 counts as 1 here, hence the 3 - 1
  // in the matching Blit.
  BlitRotated(*a, 3, 2, *src, src->Bounds(), 3, 2, 0, 255, kBlitKeyed);
  Blit(*b, 3 - 1, 2 - 1, *src, src->Bounds(), kBlitKeyed);
  EXPECT_EQ(ArtFromSurface(*a, kColours), ArtFromSurface(*b, kColours));
  // A negative width mirrors.
  a = Target(6, 5);
  b = Target(6, 5);
  BlitRotated(*a, 3, 2, *src, src->Bounds(), -3, 2, 0, 255, 0);
  Blit(*b, 2, 1, *src, src->Bounds(), kBlitMirror);
  EXPECT_EQ(ArtFromSurface(*a, kColours), ArtFromSurface(*b, kColours));
}

TEST(BlitRotated, QuarterTurnIsExactAndClockwise) {
  // A 4 x 2 picture turned a quarter about its centre: its top row becomes
  // the right column, read downwards.
  auto src = SurfaceFromArt({"rgbw", "kkk."}, kColours);
  src->SetColorKey(0xFF00FF);
  auto t = Target(6, 6);
  // Angles run 256 to the full turn, so 64 is a quarter. The picture then covers columns 2 and 3
  // of rows 1 to 4, and the keyed k pixels leave column 2 yellow except for the black one at the
  // bottom.
  BlitRotated(*t, 3, 3, *src, src->Bounds(), 4, 2, 64, 255, kBlitKeyed);
  EXPECT_EQ(ArtFromSurface(*t, kColours), (std::vector<std::string>{
                                              "yyyyyy",
                                              "yyyryy",
                                              "yyygyy",
                                              "yyybyy",
                                              "yy.wyy",
                                              "yyyyyy",
                                          }));
  // A half turn and three quarters are exact too.
  t = Target(6, 6);
  // Without the key flag the k pixels are drawn as well, and the bottom row comes out on top,
  // reversed.
  BlitRotated(*t, 3, 3, *src, src->Bounds(), 4, 2, 128, 255, 0);
  EXPECT_EQ(ArtFromSurface(*t, kColours)[2], "y.kkky");
  EXPECT_EQ(ArtFromSurface(*t, kColours)[3], "ywbgry");
}

TEST(BlitRotated, TurnedScaledBlendedPictureMatchesGolden) {
  auto src = TSurface::Create(16, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Red, green, blue and the key colour fill one quarter each, so the golden picture shows
      // both the orientation and the transparent part.
      src->SetPixel(x, y, x < 8 ? (y < 4 ? 0xFF0000 : 0x00FF00) : (y < 4 ? 0x0000FF : 0xFF00FF));
    }
  }
  src->SetColorKey(0xFF00FF);
  auto t = TSurface::Create(48, 48);
  t->Fill(0x202020);
  BlitRotated(*t, 12, 12, *src, src->Bounds(), 16, 8, 64, 255, kBlitKeyed);  // a quarter
  BlitRotated(*t, 36, 12, *src, src->Bounds(), -24, 12, 32, 255,
              kBlitKeyed);                                                    // an eighth, mirrored
  // Twice the size, a sixteenth of a turn, and about half opaque.
  BlitRotated(*t, 24, 36, *src, src->Bounds(), 32, 16, 16, 128, kBlitKeyed);  // blended
  ExpectMatchesGolden(*t, "rotated_blits");
}

}  // namespace
}  // namespace lumov::testing
