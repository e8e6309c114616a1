// Drawing on a surface in the manner of a Windows canvas: lines that leave out
// their end point, rectangles with exclusive right and bottom edges, filled
// polygons with their outline, and text. Everything clips to the surface.
// Colours here are pixel values (see surface.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "render/surface.h"

namespace lumov {

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A line from (x1, y1) towards (x2, y2); the end point itself is not set.
void DrawLine(TSurface& surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t pixel);

// Fills left <= x < right, top <= y < bottom; nothing when right <= left or
// bottom <= top.
void FillRect(TSurface& surface, TRect rect, uint32_t pixel);

// Fills the polygon through the points (alternate filling: pixel centres
// inside an odd number of edges) and draws its closed outline in the same
// colour.
void FillPolygon(TSurface& surface, const TPoint* points, int32_t count, uint32_t pixel);

// Writes text (kernel text, code page 932) with its top left at (x, y) in the
// surface's canvas font; the background is filled with the brush colour unless
// the brush is clear.
void DrawText(TSurface& surface, int32_t x, int32_t y, std::string_view text);

struct TTextSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The size the text takes in the surface's canvas font.
TTextSize TextExtent(const TSurface& surface, std::string_view text);

}  // namespace lumov
