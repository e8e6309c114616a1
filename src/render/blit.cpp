#include "render/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumov {

namespace {

// The part of an unscaled copy that lands on the target with a valid source:
// destination columns [x0, x1), rows [y0, y1). Source column of destination x
// is srcLeft + (x - dx) (or srcRight - 1 - (x - dx) mirrored).
struct TCopySpan {
  int32_t x0, x1, y0, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

TCopySpan ClipCopy(const TSurface& dst, int32_t dx, int32_t dy, const TSurface& src, TRect r,
                   bool mirror) {
  const int64_t sl = std::max<int64_t>(r.left, 0);
  const int64_t sr = std::min<int64_t>(r.right, src.Width());
  const int64_t st = std::max<int64_t>(r.top, 0);
  const int64_t sb = std::min<int64_t>(r.bottom, src.Height());
  int64_t x0, x1;
  if (!mirror) {
    x0 = int64_t{dx} + (sl - r.left);
    x1 = int64_t{dx} + (sr - r.left);
  } else {
    x0 = int64_t{dx} + (int64_t{r.right} - sr);
    x1 = int64_t{dx} + (int64_t{r.right} - sl);
  }
  int64_t y0 = int64_t{dy} + (st - r.top);
  int64_t y1 = int64_t{dy} + (sb - r.top);
  TCopySpan s;
  s.x0 = static_cast<int32_t>(std::clamp<int64_t>(x0, 0, dst.Width()));
  s.x1 = static_cast<int32_t>(std::clamp<int64_t>(x1, 0, dst.Width()));
  s.y0 = static_cast<int32_t>(std::clamp<int64_t>(y0, dst.ClipTop(), dst.ClipBottom()));
  s.y1 = static_cast<int32_t>(std::clamp<int64_t>(y1, dst.ClipTop(), dst.ClipBottom()));
  return s;
}

// Row kernels: plain loops over uint32_t; the keyed copies, which every
// pattern sprite uses, take four pixels at a time where SSE2 is there (every
// x86-64 processor): compare with the key, then select source or target.
inline void RowKeyed(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t n,
                     uint32_t key) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  // Eight pixels per round, in two registers of four; the plain loop below finishes the rest, or
  // does the whole row without SSE2.
  for (; i + 8 <= n; i += 8) {
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 4));
    const __m128i m0 = _mm_cmpeq_epi32(s0, k);
    const __m128i m1 = _mm_cmpeq_epi32(s1, k);
    // The mask is all ones where the source equals the key, so the target pixel is written back
    // there and the source pixel elsewhere.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_and_si128(m0, d0), _mm_andnot_si128(m0, s0)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4),
                     _mm_or_si128(_mm_and_si128(m1, d1), _mm_andnot_si128(m1, s1)));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t p = s[i];
    d[i] = p == key ? d[i] : p;
  }
}

inline void RowKeyedMirror(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t n,
                           uint32_t key) {
  // s points at the source pixel of d[0]; later pixels come from lower addresses.
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  for (; i + 4 <= n; i += 4) {
    // Loads the four pixels that end at s[-i]; the shuffle then reverses them. For i = 0 that is
    // s[-3] to s[0], turned into s[0], s[-1], s[-2], s[-3]. The loop condition keeps the load from
    // reaching below the row's last source pixel, s[-(n - 1)].
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - i - 3));
    const __m128i r = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i m = _mm_cmpeq_epi32(r, k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, r)));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t p = s[-i];
    d[i] = p == key ? d[i] : p;
  }
}

inline void RowMirror(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = s[-i];
}

// Key and mirror are template parameters, so each variant's pixel loop is compiled without testing
// the flags at run time.
template <bool kKeyed, bool kMirror>
inline void RowAlpha(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t n, uint32_t key,
                     uint32_t a) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t p = kMirror ? s[-i] : s[i];
    if (kKeyed && p == key) continue;
    d[i] = BlendPixel(p, d[i], a);
  }
}

// When source and target are the same surface the source rectangle is copied
// aside first, so overlapping copies read the picture as it was.
struct TSourceCopy {
  std::unique_ptr<TSurface> copy;
  const TSurface* src;
  TRect rect;
  TSourceCopy(const TSurface& dst, const TSurface& s, TRect r) : src(&s), rect(r) {
    if (dst.Pixels() != s.Pixels()) return;
    TRect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, s.Width()),
            std::min(r.bottom, s.Height())};
    if (c.right <= c.left || c.bottom <= c.top) return;
    copy = TSurface::Create(c.right - c.left, c.bottom - c.top);
    if (!copy) return;
    for (int32_t y = c.top; y < c.bottom; ++y) {
      std::memcpy(copy->Row(y - c.top), s.Row(y) + c.left,
                  sizeof(uint32_t) * static_cast<size_t>(c.right - c.left));
    }
    copy->SetColorKey(s.ColorKey());
    // The copy keeps the geometry: the part of r clipped away stays outside.
    rect = {r.left - c.left, r.top - c.top, r.right - c.left, r.bottom - c.top};
    src = copy.get();
  }
};

}  // namespace

void Blit(TSurface& dst, int32_t dx, int32_t dy, const TSurface& source, TRect srcRect,
          uint32_t flags) {
  Blit(dst, dx, dy, source, srcRect, flags, source.ColorKey());
}

void Blit(TSurface& dst, int32_t dx, int32_t dy, const TSurface& source, TRect srcRect,
          uint32_t flags, uint32_t key) {
  TSourceCopy sc(dst, source, srcRect);
  const TSurface& src = *sc.src;
  const TRect r = sc.rect;
  const bool mirror = flags & kBlitMirror;
  const TCopySpan span = ClipCopy(dst, dx, dy, src, r, mirror);
  if (span.empty()) return;
  const int32_t n = span.x1 - span.x0;
  for (int32_t y = span.y0; y < span.y1; ++y) {
    uint32_t* d = dst.Row(y) + span.x0;
    const uint32_t* srow = src.Row(static_cast<int32_t>(int64_t{r.top} + (y - dy)));
    if (!mirror) {
      const uint32_t* s = srow + (int64_t{r.left} + (span.x0 - dx));
      if (flags & kBlitKeyed) {
        RowKeyed(d, s, n, key);
      } else {
        std::memcpy(d, s, sizeof(uint32_t) * static_cast<size_t>(n));
      }
    } else {
      const uint32_t* s = srow + (int64_t{r.right} - 1 - (span.x0 - dx));
      if (flags & kBlitKeyed) {
        RowKeyedMirror(d, s, n, key);
      } else {
        RowMirror(d, s, n);
      }
    }
  }
}

void BlitAlpha(TSurface& dst, int32_t dx, int32_t dy, const TSurface& source, TRect srcRect,
               int32_t alpha, uint32_t flags) {
  BlitAlpha(dst, dx, dy, source, srcRect, alpha, flags, source.ColorKey());
}

void BlitAlpha(TSurface& dst, int32_t dx, int32_t dy, const TSurface& source, TRect srcRect,
               int32_t alpha, uint32_t flags, uint32_t key) {
  if (alpha <= 0) return;
  if (alpha >= 255) {
    Blit(dst, dx, dy, source, srcRect, flags, key);
    return;
  }
  TSourceCopy sc(dst, source, srcRect);
  const TSurface& src = *sc.src;
  const TRect r = sc.rect;
  const bool mirror = flags & kBlitMirror;
  const bool keyed = flags & kBlitKeyed;
  const TCopySpan span = ClipCopy(dst, dx, dy, src, r, mirror);
  if (span.empty()) return;
  const int32_t n = span.x1 - span.x0;
  const uint32_t a = static_cast<uint32_t>(alpha);
  for (int32_t y = span.y0; y < span.y1; ++y) {
    uint32_t* d = dst.Row(y) + span.x0;
    const uint32_t* srow = src.Row(static_cast<int32_t>(int64_t{r.top} + (y - dy)));
    if (!mirror) {
      const uint32_t* s = srow + (int64_t{r.left} + (span.x0 - dx));
      keyed ? RowAlpha<true, false>(d, s, n, key, a) : RowAlpha<false, false>(d, s, n, key, a);
    } else {
      const uint32_t* s = srow + (int64_t{r.right} - 1 - (span.x0 - dx));
      keyed ? RowAlpha<true, true>(d, s, n, key, a) : RowAlpha<false, true>(d, s, n, key, a);
    }
  }
}

void BlitStretched(TSurface& dst, TRect dstRect, const TSurface& source, TRect srcRect,
                   uint32_t flags) {
  const int64_t dw = int64_t{dstRect.right} - dstRect.left;
  const int64_t dh = int64_t{dstRect.bottom} - dstRect.top;
  const int64_t sw = int64_t{srcRect.right} - srcRect.left;
  const int64_t sh = int64_t{srcRect.bottom} - srcRect.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (dw == sw && dh == sh) {
    Blit(dst, dstRect.left, dstRect.top, source, srcRect, flags);
    return;
  }
  TSourceCopy sc(dst, source, srcRect);
  const TSurface& src = *sc.src;
  const TRect r = sc.rect;
  const int32_t x0 = static_cast<int32_t>(std::max<int64_t>(dstRect.left, 0));
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(dstRect.right, dst.Width()));
  const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(dstRect.top, dst.ClipTop()));
  const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(dstRect.bottom, dst.ClipBottom()));
  if (x0 >= x1 || y0 >= y1) return;
  const bool mirror = flags & kBlitMirror;
  // Source column of every destination column, sampled at pixel centres; -1
  // where it falls outside the source surface.
  std::vector<int32_t> columns(static_cast<size_t>(x1 - x0));
  for (int32_t x = x0; x < x1; ++x) {
    int64_t u = ((2 * (int64_t{x} - dstRect.left) + 1) * sw) / (2 * dw);
    if (mirror) u = sw - 1 - u;
    const int64_t sx = r.left + u;
    columns[x - x0] = (sx >= 0 && sx < src.Width()) ? static_cast<int32_t>(sx) : -1;
  }
  const uint32_t key = src.ColorKey();
  const bool keyed = flags & kBlitKeyed;
  for (int32_t y = y0; y < y1; ++y) {
    const int64_t sy = r.top + ((2 * (int64_t{y} - dstRect.top) + 1) * sh) / (2 * dh);
    if (sy < 0 || sy >= src.Height()) continue;
    const uint32_t* s = src.Row(static_cast<int32_t>(sy));
    uint32_t* d = dst.Row(y);
    for (int32_t x = x0; x < x1; ++x) {
      const int32_t c = columns[x - x0];
      if (c < 0) continue;
      const uint32_t p = s[c];
      if (keyed && p == key) continue;
      d[x] = p;
    }
  }
}

namespace {

// sin of i 256ths of a turn in 16.16 fixed point; the quarter turns are exact.
const int32_t* SineTable() {
  // Built on the first call; the inner array is static, so the pointer to it stays valid.
  static const auto table = [] {
    static int32_t t[256];
    for (int i = 0; i < 256; ++i) {
      t[i] = static_cast<int32_t>(std::lround(std::sin(i * 2.0 * M_PI / 256.0) * 65536.0));
    }
    return t;
  }();
  return table;
}

// llround without the library call: rounds half away from zero, exactly as
// it does (v - trunc(v) is exact in binary floating point).
// The conversion truncates; the values stay far inside 2^53.
inline int64_t RoundHalfAway(double v) {
  int64_t r = static_cast<int64_t>(v);
  const double rest = v - static_cast<double>(r);
  if (rest >= 0.5) ++r;
  if (rest <= -0.5) --r;
  return r;
}

// The first k of 0 .. n (n when none is below it) with f0 + k * step >=
// target, for step > 0; inv is 1.0 / step. The estimate from the reciprocal
// is corrected on the exact integers.
inline int64_t FirstAtLeast(int64_t f0, int64_t step, double inv, int64_t target, int64_t n) {
  if (f0 >= target) return 0;
  const double estimate = static_cast<double>(target - f0) * inv;
  if (estimate >= static_cast<double>(n) + 2) return n;
  int64_t k = static_cast<int64_t>(estimate);
  while (f0 + k * step < target) ++k;
  while (k > 0 && f0 + (k - 1) * step >= target) --k;
  return std::min(k, n);
}

// The steps k in [0, n) at which f0 + k * step lies in [0, limit): [lo, hi).
inline void StepRange(int64_t f0, int64_t step, double inv, int64_t limit, int64_t n, int64_t& lo,
                      int64_t& hi) {
  if (step > 0) {
    lo = FirstAtLeast(f0, step, inv, 0, n);
    hi = FirstAtLeast(f0, step, inv, limit, n);
  } else if (step < 0) {
    // In the mirrored sequence -f0 - k * step: f < limit is g >= 1 - limit,
    // f >= 0 is g < 1.
    lo = FirstAtLeast(-f0, -step, -inv, 1 - limit, n);
    hi = FirstAtLeast(-f0, -step, -inv, 1, n);
  } else {
    lo = 0;
    hi = f0 >= 0 && f0 < limit ? n : 0;
  }
}

// One target row of a turned blit whose source rectangle lies inside its
// surface: the columns whose sample falls inside the rectangle were worked
// out beforehand, so the loop only samples. origin is the rectangle's
// corner that sample (0, 0) reads (the far one where mirrored or flipped),
// so a sample (ix, iy) is origin[ix * xs + iy * ys].
struct TSampleGrid {
  const uint32_t* origin;
  int64_t xs;  // 1, or -1 mirrored
  int64_t ys;  // the source's row pitch, negative flipped
  bool small;  // sizes, pitch and steps fit the four-at-a-time path
};

template <bool kKeyed, bool kOpaque>
void RotatedRow(uint32_t* __restrict d, int64_t n, int64_t fx, int64_t fy, int64_t stepX,
                int64_t stepY, const TSampleGrid& g, uint32_t key, uint32_t a) {
  int64_t i = 0;
#if defined(__SSE2__)
  if constexpr (kKeyed && kOpaque) {
    if (g.small && n >= 4) {
      // Four pixels at a time: both sample coordinates packed as 16-bit
      // halves of one word, whose multiply-add with (xs, ys) is the offset.
      const __m128i stepFx = _mm_set1_epi32(static_cast<int32_t>(4 * stepX));
      const __m128i stepFy = _mm_set1_epi32(static_cast<int32_t>(4 * stepY));
      __m128i vfx = _mm_setr_epi32(static_cast<int32_t>(fx), static_cast<int32_t>(fx + stepX),
                                   static_cast<int32_t>(fx + 2 * stepX),
                                   static_cast<int32_t>(fx + 3 * stepX));
      __m128i vfy = _mm_setr_epi32(static_cast<int32_t>(fy), static_cast<int32_t>(fy + stepY),
                                   static_cast<int32_t>(fy + 2 * stepY),
                                   static_cast<int32_t>(fy + 3 * stepY));
      const __m128i coef = _mm_set1_epi32(static_cast<int32_t>(
          (static_cast<uint32_t>(g.ys) << 16) | (static_cast<uint32_t>(g.xs) & 0xFFFF)));
      const __m128i high = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
      const __m128i k = _mm_set1_epi32(static_cast<int32_t>(key));
      alignas(16) int32_t o[4];
      for (; i + 4 <= n; i += 4) {
        const __m128i packed = _mm_or_si128(_mm_and_si128(vfy, high), _mm_srli_epi32(vfx, 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(o), _mm_madd_epi16(packed, coef));
        const __m128i p = _mm_setr_epi32(
            static_cast<int32_t>(g.origin[o[0]]), static_cast<int32_t>(g.origin[o[1]]),
            static_cast<int32_t>(g.origin[o[2]]), static_cast<int32_t>(g.origin[o[3]]));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i m = _mm_cmpeq_epi32(p, k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, p)));
        vfx = _mm_add_epi32(vfx, stepFx);
        vfy = _mm_add_epi32(vfy, stepFy);
      }
      fx += i * stepX;
      fy += i * stepY;
    }
  }
#endif
  for (; i < n; ++i, fx += stepX, fy += stepY) {
    const uint32_t p = g.origin[(fx >> 16) * g.xs + (fy >> 16) * g.ys];
    if (kKeyed && p == key) continue;
    d[i] = kOpaque ? p : BlendPixel(p, d[i], a);
  }
}

using TRotatedRow = void (*)(uint32_t*, int64_t, int64_t, int64_t, int64_t, int64_t,
                             const TSampleGrid&, uint32_t, uint32_t);

TRotatedRow PickRotatedRow(bool keyed, bool opaque) {
  if (keyed) return opaque ? RotatedRow<true, true> : RotatedRow<true, false>;
  return opaque ? RotatedRow<false, true> : RotatedRow<false, false>;
}

}  // namespace

void BlitRotated(TSurface& dst, int32_t cx, int32_t cy, const TSurface& source, TRect srcRect,
                 int32_t drawWidth, int32_t drawHeight, int32_t angle, int32_t alpha,
                 uint32_t flags) {
  BlitRotated(dst, cx, cy, source, srcRect, drawWidth, drawHeight, angle, alpha, flags,
              source.ColorKey());
}

void BlitRotated(TSurface& dst, int32_t cx, int32_t cy, const TSurface& source, TRect srcRect,
                 int32_t drawWidth, int32_t drawHeight, int32_t angle, int32_t alpha,
                 uint32_t flags, uint32_t key) {
  if (alpha <= 0 || drawWidth == 0 || drawHeight == 0) return;
  alpha = std::min(alpha, 255);
  const int64_t sw = int64_t{srcRect.right} - srcRect.left;
  const int64_t sh = int64_t{srcRect.bottom} - srcRect.top;
  if (sw <= 0 || sh <= 0) return;
  if (drawWidth < 0) flags ^= kBlitMirror;
  const bool flipY = drawHeight < 0;
  const int64_t w = std::abs(int64_t{drawWidth});
  const int64_t h = std::abs(int64_t{drawHeight});
  const int64_t left = cx - w / 2;
  const int64_t top = cy - h / 2;
  angle &= 255;

  if (angle == 0 && w == sw && h == sh && !flipY) {
    // Unturned and unscaled: the same pixels as the general path, faster.
    BlitAlpha(dst, static_cast<int32_t>(left), static_cast<int32_t>(top), source, srcRect, alpha,
              flags, key);
    return;
  }

  TSourceCopy sc(dst, source, srcRect);
  const TSurface& src = *sc.src;
  const TRect r = sc.rect;
  const double c = SineTable()[(angle + 64) & 255] / 65536.0;
  const double s = SineTable()[angle] / 65536.0;
  // Centre of the drawn rectangle, in pixels (pixel x covers [x, x + 1)).
  const double ccx = static_cast<double>(left) + w / 2.0;
  const double ccy = static_cast<double>(top) + h / 2.0;
  const double ex = (std::abs(w * c) + std::abs(h * s)) / 2.0;
  const double ey = (std::abs(w * s) + std::abs(h * c)) / 2.0;
  const int32_t x0 = static_cast<int32_t>(std::clamp(std::floor(ccx - ex), 0.0, 1.0 * dst.Width()));
  const int32_t x1 = static_cast<int32_t>(std::clamp(std::ceil(ccx + ex), 0.0, 1.0 * dst.Width()));
  const int32_t y0 = static_cast<int32_t>(
      std::clamp(std::floor(ccy - ey), 1.0 * dst.ClipTop(), 1.0 * dst.ClipBottom()));
  const int32_t y1 = static_cast<int32_t>(
      std::clamp(std::ceil(ccy + ey), 1.0 * dst.ClipTop(), 1.0 * dst.ClipBottom()));
  if (x0 >= x1 || y0 >= y1) return;

  // The source position of a target pixel centre, in 16.16 fixed point, is
  // linear in the target column: start it per row, step it per pixel.
  const double kx = static_cast<double>(sw) / w;
  const double ky = static_cast<double>(sh) / h;
  const int64_t stepX = std::llround(c * kx * 65536.0);
  const int64_t stepY = std::llround(-s * ky * 65536.0);
  const uint64_t limitX = static_cast<uint64_t>(sw) << 16;
  const uint64_t limitY = static_cast<uint64_t>(sh) << 16;
  const bool mirror = flags & kBlitMirror;
  const bool keyed = flags & kBlitKeyed;
  const uint32_t a = static_cast<uint32_t>(alpha);
  const int64_t srcW = src.Width();
  const int64_t srcH = src.Height();
  const bool inside = r.left >= 0 && r.top >= 0 && r.right <= srcW && r.bottom <= srcH;
  if (inside) {
    // Every sample inside the rectangle is a pixel of the surface: per row
    // only the columns whose sample lands in the rectangle are visited.
    const TRotatedRow row = PickRotatedRow(keyed, a >= 255);
    TSampleGrid grid;
    grid.xs = mirror ? -1 : 1;
    grid.ys = flipY ? -srcW : srcW;
    grid.origin =
        src.Pixels() + (r.top + (flipY ? sh - 1 : 0)) * srcW + r.left + (mirror ? sw - 1 : 0);
    constexpr int64_t kShort = 32767;
    grid.small = sw <= kShort && sh <= kShort && srcW <= kShort &&
                 std::abs(stepX) < (int64_t{1} << 28) && std::abs(stepY) < (int64_t{1} << 28);
    const int64_t n = x1 - x0;
    const double invX = stepX != 0 ? 1.0 / static_cast<double>(stepX) : 0;
    const double invY = stepY != 0 ? 1.0 / static_cast<double>(stepY) : 0;
    for (int32_t py = y0; py < y1; ++py) {
      const double dy = py + 0.5 - ccy;
      const double dx = x0 + 0.5 - ccx;
      const int64_t fx = RoundHalfAway(((dx * c + dy * s) + w / 2.0) * kx * 65536.0);
      const int64_t fy = RoundHalfAway(((-dx * s + dy * c) + h / 2.0) * ky * 65536.0);
      int64_t loX, hiX, loY, hiY;
      StepRange(fx, stepX, invX, static_cast<int64_t>(limitX), n, loX, hiX);
      StepRange(fy, stepY, invY, static_cast<int64_t>(limitY), n, loY, hiY);
      const int64_t lo = std::max(loX, loY);
      const int64_t hi = std::min(hiX, hiY);
      if (lo >= hi) continue;
      row(dst.Row(py) + x0 + lo, hi - lo, fx + lo * stepX, fy + lo * stepY, stepX, stepY, grid, key,
          a);
    }
    return;
  }
  for (int32_t py = y0; py < y1; ++py) {
    const double dy = py + 0.5 - ccy;
    const double dx = x0 + 0.5 - ccx;
    int64_t fx = std::llround(((dx * c + dy * s) + w / 2.0) * kx * 65536.0);
    int64_t fy = std::llround(((-dx * s + dy * c) + h / 2.0) * ky * 65536.0);
    uint32_t* d = dst.Row(py);
    for (int32_t px = x0; px < x1; ++px, fx += stepX, fy += stepY) {
      if (static_cast<uint64_t>(fx) >= limitX || static_cast<uint64_t>(fy) >= limitY) continue;
      int64_t ix = fx >> 16;
      int64_t iy = fy >> 16;
      if (mirror) ix = sw - 1 - ix;
      if (flipY) iy = sh - 1 - iy;
      const int64_t sx = r.left + ix;
      const int64_t sy = r.top + iy;
      if (sx < 0 || sy < 0 || sx >= srcW || sy >= srcH) continue;
      const uint32_t p = src.Row(static_cast<int32_t>(sy))[sx];
      if (keyed && p == key) continue;
      d[px] = a >= 255 ? p : BlendPixel(p, d[px], a);
    }
  }
}

}  // namespace lumov
