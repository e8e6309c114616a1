#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lumov {

void DrawLine(TSurface& surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t pixel) {
  pixel &= 0xFFFFFF;
  const int64_t dx = int64_t{x2} - x1;
  const int64_t dy = int64_t{y2} - y1;
  const int64_t adx = std::abs(dx);
  const int64_t ady = std::abs(dy);
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady;  // pixels set: the end point is left out
  if (n == 0) return;
  const int64_t major0 = xMajor ? x1 : y1;
  const int64_t minor0 = xMajor ? y1 : x1;
  const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t minorDelta = xMajor ? dy : dx;
  const int64_t minorStep = minorDelta < 0 ? -1 : 1;
  const int64_t aMinor = std::abs(minorDelta);
  const int64_t majorLimit = xMajor ? surface.Width() : surface.Height();
  const int64_t minorLimit = xMajor ? surface.Height() : surface.Width();
  // Only the steps whose major coordinate lies on the surface are walked.
  int64_t i0, i1;  // [i0, i1)
  if (majorStep > 0) {
    i0 = std::max<int64_t>(0, -major0);
    i1 = std::min<int64_t>(n, majorLimit - major0);
  } else {
    i0 = std::max<int64_t>(0, major0 - (majorLimit - 1));
    i1 = std::min<int64_t>(n, major0 + 1);
  }
  for (int64_t i = i0; i < i1; ++i) {
    const int64_t major = major0 + i * majorStep;
    // 128-bit: coordinates span up to 2^32, so the product does not fit 64 bits.
    const int64_t offset = static_cast<int64_t>((__int128{2} * i * aMinor + n) / (__int128{2} * n));
    const int64_t minor = minor0 + minorStep * offset;
    if (minor < 0 || minor >= minorLimit) continue;
    const int32_t x = static_cast<int32_t>(xMajor ? major : minor);
    const int32_t y = static_cast<int32_t>(xMajor ? minor : major);
    surface.Row(y)[x] = pixel;
  }
}

void FillRect(TSurface& surface, TRect rect, uint32_t pixel) {
  pixel &= 0xFFFFFF;
  const int32_t x0 = std::max(rect.left, 0);
  const int32_t x1 = std::min(rect.right, surface.Width());
  const int32_t y0 = std::max(rect.top, surface.ClipTop());
  const int32_t y1 = std::min(rect.bottom, surface.ClipBottom());
  if (x0 >= x1 || y0 >= y1) return;
  // The first row is stored eight pixels at a time (a block the compiler
  // turns into vector stores), the others are copies of it: a byte copy
  // runs at the memory's speed, a plain store loop at a fraction of it.
  const size_t width = static_cast<size_t>(x1 - x0);
  uint32_t* first = surface.Row(y0) + x0;
  size_t x = 0;
  for (; x + 8 <= width; x += 8) {
    for (size_t i = 0; i < 8; ++i) first[x + i] = pixel;
  }
  for (; x < width; ++x) first[x] = pixel;
  for (int32_t y = y0 + 1; y < y1; ++y) {
    std::memcpy(surface.Row(y) + x0, first, width * sizeof(uint32_t));
  }
}

void FillPolygon(TSurface& surface, const TPoint* points, int32_t count, uint32_t pixel) {
  if (count < 1 || points == nullptr) return;
  pixel &= 0xFFFFFF;
  int64_t minY = points[0].y, maxY = points[0].y;
  for (int32_t i = 1; i < count; ++i) {
    minY = std::min<int64_t>(minY, points[i].y);
    maxY = std::max<int64_t>(maxY, points[i].y);
  }
  // Interior: a point (x, y) stands for the pixel there, as it does for lines.
  // For each row, the crossings of the row's line with the edges are paired
  // off; a pixel is filled when it lies in a pair (left end included, right
  // end excluded; the outline covers the right and bottom edges).
  const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(minY, 0));
  const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(maxY, surface.Height() - 1));
  std::vector<double> crossings;
  for (int32_t y = y0; y <= y1; ++y) {
    const double cy = y;
    crossings.clear();
    for (int32_t i = 0; i < count; ++i) {
      const TPoint a = points[i];
      const TPoint b = points[(i + 1) % count];
      if (a.y == b.y) continue;
      const double ay = a.y, by = b.y;
      // Half-open in y so a vertex shared by two edges counts once.
      if ((cy >= ay && cy < by) || (cy >= by && cy < ay)) {
        crossings.push_back(a.x + (cy - ay) * (static_cast<double>(b.x) - a.x) / (by - ay));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    uint32_t* row = surface.Row(y);
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Pixels x with crossings[k] <= x < crossings[k + 1].
      const double from = std::ceil(crossings[k]);
      const double to = std::ceil(crossings[k + 1]);
      const int32_t x0 = static_cast<int32_t>(std::max(from, 0.0));
      const int32_t x1 = static_cast<int32_t>(std::min(to, 1.0 * surface.Width()));
      if (x0 < x1) std::fill(row + x0, row + x1, pixel);
    }
  }
  // Outline: every edge, the closing one included; each edge leaves out its
  // end point, which is the next edge's start.
  for (int32_t i = 0; i < count; ++i) {
    const TPoint a = points[i];
    const TPoint b = points[(i + 1) % count];
    DrawLine(surface, a.x, a.y, b.x, b.y, pixel);
  }
}

}  // namespace lumov
