/*
 * Finds the stretches of non-key pixels in a rectangle once, then draws the picture from that
 * list. Encode stores each run as a start column and a length, with row offsets that let
 * BlitKeyedSpans fetch a row's runs by index. The runs hold positions only, so the pixels are
 * still read from the source surface at draw time. Mirroring is also left to the draw, so one
 * encoding serves both directions.
 */
#include "render/keyed_spans.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumov {
namespace {

// A run is short: a call into the library's memmove, which a compiler would
// make of the copy loop, costs more than the copy itself.
#if defined(__GNUC__) && !defined(__clang__)
#define LUMOV_NO_LIBRARY_COPY __attribute__((optimize("no-tree-loop-distribute-patterns")))
#else
#define LUMOV_NO_LIBRARY_COPY
#endif

// Copies n pixels; reversed: to[i] = from[-i].
LUMOV_NO_LIBRARY_COPY inline void CopyRun(uint32_t* __restrict to, const uint32_t* __restrict from,
                                          int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  // Runs start at any column, so the loads and stores are the unaligned kind. With n = 7 one block
  // of four is copied here and the loop below does the last three.
  for (; i + 4 <= n; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
#endif
  for (; i < n; ++i) to[i] = from[i];
}

inline void CopyRunReversed(uint32_t* __restrict to, const uint32_t* __restrict from, int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    // Reading goes backwards, so the block loaded ends at from[-i]: for i = 0 it holds from[-3] to
    // from[0], and the shuffle swaps the lanes so that from[0] lands in to[0].
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from - i - 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)));
  }
#endif
  for (; i < n; ++i) to[i] = from[-i];
}

}  // namespace

TKeyedSpans TKeyedSpans::Encode(const TSurface& src, TRect rect, uint32_t key) {
  TKeyedSpans spans;
  spans.rect_ = rect;
  // Pixels have a zero top byte, so a key with bits there would match none of them.
  spans.key_ = key & 0xFFFFFF;
  const int64_t height = std::max<int64_t>(int64_t{rect.bottom} - rect.top, 0);
  // The extra entry lets RowEnd read row + 1 for the last row too.
  spans.rowStart_.assign(static_cast<size_t>(height) + 1, 0);
  // The columns of the rectangle that lie on the surface.
  const int64_t c0 = std::max<int64_t>(0, -int64_t{rect.left});
  // With left = -3, right = 5 and a surface 100 wide, the columns kept are 3 to 7, which are
  // surface columns 0 to 4.
  const int64_t c1 =
      std::min<int64_t>(int64_t{rect.right} - rect.left, int64_t{src.Width()} - rect.left);
  for (int64_t row = 0; row < height; ++row) {
    const int64_t sy = int64_t{rect.top} + row;
    if (sy >= 0 && sy < src.Height() && c0 < c1) {
      const uint32_t* s = src.Row(static_cast<int32_t>(sy)) + rect.left;
      int64_t c = c0;
      while (c < c1) {
        while (c < c1 && s[c] == spans.key_) ++c;
        const int64_t start = c;
        while (c < c1 && s[c] != spans.key_) ++c;
        // Key pixels at the end of a row leave c equal to start; no run of length 0 is stored.
        if (c > start) {
          spans.runs_.push_back({static_cast<int32_t>(start), static_cast<int32_t>(c - start)});
        }
      }
    }
    // Set for rows off the surface as well, which gives them an empty range.
    spans.rowStart_[static_cast<size_t>(row) + 1] = static_cast<uint32_t>(spans.runs_.size());
  }
  return spans;
}

void BlitKeyedSpans(TSurface& dst, int32_t dx, int32_t dy, const TSurface& src,
                    const TKeyedSpans& spans, bool mirror) {
  const TRect r = spans.Rect();
  const int64_t height = int64_t{r.bottom} - r.top;
  const int64_t width = int64_t{r.right} - r.left;
  if (height <= 0 || width <= 0) return;
  // Only rows inside the target's clip are walked, so a band draws just its own share. With dy =
  // -2 and ClipTop 0, drawing starts at row 2.
  const int64_t row0 = std::max<int64_t>(0, int64_t{dst.ClipTop()} - dy);
  const int64_t row1 = std::min<int64_t>(height, int64_t{dst.ClipBottom()} - dy);
  const int64_t dstW = dst.Width();
  if (dx >= 0 && dx + width <= dstW) {
    // The whole width lands on the target (the common case): no run needs
    // clipping.
    for (int64_t row = row0; row < row1; ++row) {
      const TKeyedSpans::TRun* run = spans.RowBegin(static_cast<int32_t>(row));
      const TKeyedSpans::TRun* end = spans.RowEnd(static_cast<int32_t>(row));
      if (run == end) continue;
      uint32_t* __restrict d = dst.Row(static_cast<int32_t>(dy + row)) + dx;
      const uint32_t* __restrict s = src.Row(static_cast<int32_t>(r.top + row)) + r.left;
      for (; run != end; ++run) {
        const int32_t n = run->length;
        if (!mirror) {
          CopyRun(d + run->start, s + run->start, n);
        } else {
          // In a width of 10, a run at columns 2 to 4 lands mirrored on 5 to 7, and its last
          // source pixel, column 4, is copied first.
          CopyRunReversed(d + (width - run->start - n), s + run->start + n - 1, n);
        }
      }
    }
    return;
  }
  for (int64_t row = row0; row < row1; ++row) {
    const TKeyedSpans::TRun* run = spans.RowBegin(static_cast<int32_t>(row));
    const TKeyedSpans::TRun* end = spans.RowEnd(static_cast<int32_t>(row));
    if (run == end) continue;
    uint32_t* d = dst.Row(static_cast<int32_t>(dy + row));
    const uint32_t* s = src.Row(static_cast<int32_t>(r.top + row)) + r.left;
    for (; run != end; ++run) {
      // Target columns [x0, x1) of the run, clipped to the target.
      int64_t x0, x1;
      if (!mirror) {
        x0 = dx + int64_t{run->start};
      } else {
        x0 = dx + width - run->start - run->length;
      }
      x1 = x0 + run->length;
      const int64_t cx0 = std::max<int64_t>(x0, 0);
      const int64_t cx1 = std::min<int64_t>(x1, dstW);
      if (cx0 >= cx1) continue;
      const int32_t n = static_cast<int32_t>(cx1 - cx0);
      if (!mirror) {
        // Pixels cut off at the left are skipped in the source too: x0 = -2 starts two pixels into
        // the run.
        CopyRun(d + cx0, s + run->start + (cx0 - x0), n);
      } else {
        // Target column x shows rectangle column width - 1 - (x - dx).
        CopyRunReversed(d + cx0, s + (width - 1 - (cx0 - dx)), n);
      }
    }
  }
}

}  // namespace lumov
