/*
 * Holds the drawing state behind one accessor and builds polygon sprites from its point table.
 * SetPolygonPoint stores offsets; MakePolygonSprite adds them to the reference point, so the
 * entries must be set before it is called.
 */
#include "graphics/drawing_state.h"

#include <algorithm>

#include "platform/core/kernel_context.h"

namespace lumov {

TDrawingState& DrawingState() {
  return KernelValue<TDrawingState, TKernelSlot::kDrawingState>();
}

void SetPolygonPoint(int32_t index, int32_t dx, int32_t dy) {
  if (index < 0 || index >= kPolygonTableSize) return;
  DrawingState().polygon[index] = {dx, dy};
}

std::unique_ptr<TPolygonSprite> MakePolygonSprite(TSpriteOwner owner, int32_t x, int32_t y,
                                                  int32_t count, uint32_t color, int32_t depth) {
  // A count of 150 becomes 99 and -5 becomes 0, which keeps the loop inside the table.
  count = std::clamp(count, 0, kMaxPolygonPoints);
  std::vector<TPoint> points(static_cast<size_t>(count));
  const auto& table = DrawingState().polygon;
  for (int32_t i = 0; i < count; ++i) {
    // Wrapping, as script integers do.
    points[i] = {
        static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(table[i].x)),
        static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(table[i].y))};
  }
  return std::make_unique<TPolygonSprite>(owner, x, y, std::move(points), color, depth);
}

}  // namespace lumov
