// The drawing state shared by all drawing natives: the drawing offset, the
// text font, the polygon point table and the map surface. One instance; all
// zero or empty at start; values persist across frames until changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/sprite.h"
#include "render/canvas.h"
#include "render/surface.h"

namespace lumov {

constexpr int32_t kPolygonTableSize = 100;
// A polygon takes at most this many points of the table.
constexpr int32_t kMaxPolygonPoints = 99;

struct TDrawingState {
  int32_t adjustX = 0;  // subtracted from screen-drawing coordinates
  int32_t adjustY = 0;
  std::string fontFace;  // code page 932; empty keeps the surface's face
  uint32_t fontStyle = 0;
  std::array<TPoint, kPolygonTableSize> polygon{};  // (dx, dy) offsets
  TSurface* mapSurface = nullptr;                   // nothing creates it yet
};

TDrawingState& DrawingState();

// Sets table entry index to (dx, dy); indices outside the table are ignored.
void SetPolygonPoint(int32_t index, int32_t dx, int32_t dy);

// A polygon sprite through the reference point (x, y) plus the first count
// table entries, taken now; count is clamped to kMaxPolygonPoints.
std::unique_ptr<TPolygonSprite> MakePolygonSprite(TSpriteOwner owner, int32_t x, int32_t y,
                                                  int32_t count, uint32_t color, int32_t depth);

}  // namespace lumov
