/*
 * Holds the draw list, the drawing flag and the surface callback as single shared instances. The
 * surface is asked for anew at each call, so no pointer to it is kept here.
 */
#include "graphics/frame_draw_list.h"

#include "runtime/vm/collector.h"
#include "runtime/vm/object.h"

namespace lumov {
namespace {

bool drawingFrame = false;
TFrameSurfaceSource frameSurfaceSource = nullptr;

}  // namespace

TSpriteList& FrameDrawList() {
  static TSpriteList list;
  return list;
}

bool DrawingFrame() {
  return drawingFrame;
}
void SetDrawingFrame(bool drawing) {
  drawingFrame = drawing;
}

void SetFrameSurfaceSource(TFrameSurfaceSource source) {
  frameSurfaceSource = source;
}

TSurface* FrameSurface() {
  return frameSurfaceSource != nullptr ? frameSurfaceSource() : nullptr;
}

void MarkDrawListOwners() {
  const TSpriteList& list = FrameDrawList();
  for (size_t i = 0; i < list.Size(); ++i) {
    // Owners that ValidatedObject answers with null are skipped, not marked.
    if (TfObject* owner = ValidatedObject(list.At(i).Owner())) MarkObject(owner);
  }
}

}  // namespace lumov
