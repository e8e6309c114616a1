/*
 * Keeps the draw list and the frame's drawing settings in kernel storage, reached through
 * accessors. The flag is only stored and reported here; Append is not blocked by it, so callers
 * must test DrawingFrame themselves.
 */
#include "graphics/frame_draw_list.h"

#include "platform/core/kernel_context.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/object.h"

namespace lumov {
namespace {

// Whether this run draws, and where the frame's surface comes from.
struct TFrameDrawing {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kFrameDrawing;
  bool drawingFrame = false;
  TFrameSurfaceSource frameSurfaceSource = nullptr;
};
TFrameDrawing& Drawing() {
  return KernelPart<TFrameDrawing>();
}

}  // namespace

TSpriteList& FrameDrawList() {
  return KernelValue<TSpriteList, TKernelSlot::kDrawList>();
}

bool DrawingFrame() {
  return Drawing().drawingFrame;
}
void SetDrawingFrame(bool drawing) {
  Drawing().drawingFrame = drawing;
}

void SetFrameSurfaceSource(TFrameSurfaceSource source) {
  Drawing().frameSurfaceSource = source;
}

TSurface* FrameSurface() {
  // The source is asked on every call, so a replaced surface is seen without installing the source
  // again.
  return Drawing().frameSurfaceSource != nullptr ? Drawing().frameSurfaceSource() : nullptr;
}

void MarkDrawListOwners() {
  const TSpriteList& list = FrameDrawList();
  for (size_t i = 0; i < list.Size(); ++i) {
    // An owner that does not validate is skipped.
    if (TfObject* owner = ValidatedObject(list.At(i).Owner())) MarkObject(owner);
  }
}

}  // namespace lumov
