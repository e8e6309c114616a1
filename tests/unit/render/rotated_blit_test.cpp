// The turned and scaled blit against a plain per-pixel statement of what it
// draws: every target pixel whose centre maps into the source rectangle takes
// the source pixel there (keyed, blended), over a table of turns, scales,
// mirrors, alphas and clips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/blit.h"

namespace lumov::testing {
namespace {

// Walks the box around the turned rectangle and maps each target pixel's centre back into the
// source in 16.16 fixed point. Negative draw sizes mean mirrored or upside down.
void ReferenceRotated(TSurface& dst, int32_t cx, int32_t cy, const TSurface& src, TRect r,
                      int32_t drawWidth, int32_t drawHeight, int32_t angle, int32_t alpha,
                      uint32_t flags) {
  // Zero sizes must leave here, since the scales below divide by them.
  if (alpha <= 0 || drawWidth == 0 || drawHeight == 0) return;
  alpha = std::min(alpha, 255);
  const int64_t sw = r.right - r.left, sh = r.bottom - r.top;
  // Toggled rather than set: a negative width together with the mirror flag cancels out.
  if (drawWidth < 0) flags ^= kBlitMirror;
  const bool flipY = drawHeight < 0;
  const int64_t w = std::abs(drawWidth), h = std::abs(drawHeight);
  // The halves are whole numbers, so an odd size sits half a pixel off: width 7 at cx 50 starts at
  // 47 and has its true centre at 50.5.
  const int64_t left = cx - w / 2, top = cy - h / 2;
  // A full turn is 256 steps, so 64 is a quarter turn and any angle wraps, negative ones too.
  angle &= 255;
  auto sine = [](int i) {
    return static_cast<int32_t>(std::lround(std::sin(i * 2.0 * M_PI / 256.0) * 65536.0));
  };
  // A quarter turn ahead in the sine gives the cosine. Both are rounded to 1/65536 before use.
  const double c = sine((angle + 64) & 255) / 65536.0;
  const double s = sine(angle) / 65536.0;
  const double ccx = left + w / 2.0, ccy = top + h / 2.0;
  const double kx = static_cast<double>(sw) / w, ky = static_cast<double>(sh) / h;
  // The source movement for one target pixel to the right. Unturned, 32 source pixels drawn 48
  // wide give 32/48 * 65536, rounded to 43691.
  const int64_t stepX = std::llround(c * kx * 65536.0);
  const int64_t stepY = std::llround(-s * ky * 65536.0);
  // Half the width and height of the upright box that encloses the turned rectangle. At a quarter
  // turn the two sides change places.
  const double ex = (std::abs(w * c) + std::abs(h * s)) / 2.0;
  const double ey = (std::abs(w * s) + std::abs(h * c)) / 2.0;
  const int32_t x0 = static_cast<int32_t>(std::clamp(std::floor(ccx - ex), 0.0, 1.0 * dst.Width()));
  const int32_t x1 = static_cast<int32_t>(std::clamp(std::ceil(ccx + ex), 0.0, 1.0 * dst.Width()));
  const int32_t y0 =
      static_cast<int32_t>(std::clamp(std::floor(ccy - ey), 0.0, 1.0 * dst.Height()));
  const int32_t y1 = static_cast<int32_t>(std::clamp(std::ceil(ccy + ey), 0.0, 1.0 * dst.Height()));
  for (int32_t py = y0; py < y1; ++py) {
    const double dy = py + 0.5 - ccy;
    const double dx = x0 + 0.5 - ccx;
    // Each row starts from a freshly computed position and then adds rounded steps, so rounding
    // errors build up along one row only. The test demands equal bytes, so changing this order of
    // rounding can move edge pixels.
    int64_t fx = std::llround(((dx * c + dy * s) + w / 2.0) * kx * 65536.0);
    int64_t fy = std::llround(((-dx * s + dy * c) + h / 2.0) * ky * 65536.0);
    for (int32_t px = x0; px < x1; ++px, fx += stepX, fy += stepY) {
      // The box has corners that the turned rectangle does not cover. They are dropped here, while
      // the position still has its fraction.
      if (fx < 0 || fy < 0 || fx >= (sw << 16) || fy >= (sh << 16)) continue;
      int64_t ix = fx >> 16, iy = fy >> 16;
      if (flags & kBlitMirror) ix = sw - 1 - ix;
      if (flipY) iy = sh - 1 - iy;
      const int64_t sx = r.left + ix, sy = r.top + iy;
      // The rectangle may reach beyond the source surface; such pixels leave the target as it was.
      if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
      const uint32_t p = src.Row(static_cast<int32_t>(sy))[sx];
      if ((flags & kBlitKeyed) && p == src.ColorKey()) continue;
      dst.Row(py)[px] = alpha >= 255 ? p : BlendPixel(p, dst.Row(py)[px], alpha);
    }
  }
}

TEST(BlitRotated, MatchesThePerPixelStatementOverATable) {
  auto src = TSurface::Create(48, 40);
  uint32_t seed = 99;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 48; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // Roughly one pixel in five is the key colour.
      src->SetPixel(x, y, (seed >> 8) % 5 == 0 ? 0xFF00FF : (seed >> 8) & 0xFFFFFF);
    }
  }
  src->SetColorKey(0xFF00FF);
  struct Case {
    TRect rect;
    int32_t cx, cy, w, h;
  };
  const Case cases[] = {
      {{4, 3, 36, 35}, 50, 40, 32, 32},    // a 32 x 32 pattern, unscaled
      {{4, 3, 36, 35}, 50, 40, 48, 20},    // scaled up and down
      {{4, 3, 36, 35}, 50, 40, -32, 32},   // mirrored
      {{4, 3, 36, 35}, 50, 40, 32, -40},   // upside down
      {{4, 3, 36, 35}, 3, 2, 64, 64},      // past the top left
      {{4, 3, 36, 35}, 97, 78, 16, 16},    // past the bottom right
      {{0, 0, 48, 40}, 50, 40, 7, 5},      // tiny
      {{10, 10, 11, 11}, 50, 40, 30, 30},  // one pixel stretched
  };
  for (const Case& c : cases) {
    for (int32_t angle : {0, 1, 17, 32, 64, 100, 128, 191, 200, 255}) {
      for (int32_t alpha : {255, 128}) {
        // Without the keyed flag the key colour is drawn like any other.
        for (uint32_t flags : {kBlitKeyed, 0u}) {
          auto a = TSurface::Create(100, 80);
          a->Fill(0x203040);
          auto b = TSurface::Create(100, 80);
          b->Fill(0x203040);
          BlitRotated(*a, c.cx, c.cy, *src, c.rect, c.w, c.h, angle, alpha, flags);
          ReferenceRotated(*b, c.cx, c.cy, *src, c.rect, c.w, c.h, angle, alpha, flags);
          // The table makes 8 * 10 * 2 * 2 = 320 combinations, and the first that differs ends the
          // test.
          ASSERT_EQ(std::memcmp(a->Pixels(), b->Pixels(), sizeof(uint32_t) * 100 * 80), 0)
              << "w " << c.w << " h " << c.h << " angle " << angle << " alpha " << alpha
              << " flags " << flags << " at " << c.cx << "," << c.cy;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumov::testing
