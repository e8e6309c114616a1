// The natives of classes.scr.Sprite and the drawing-offset natives of
// classes.lang.Object: each screen-drawing call appends one sprite to the
// frame's draw list while a drawing run is on, owned by the receiver object.
#include <memory>
#include <string>

#include "graphics/drawing_state.h"
#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "graphics/native_args.h"
#include "graphics/pattern.h"
#include "render/blit.h"
#include "render/canvas.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

using namespace graphics_args;

constexpr uint32_t kDefaultColor = 0xFFFFFF;

void Append(std::unique_ptr<TfSprite> sprite) {
  FrameDrawList().Append(std::move(sprite));
}

void Init(TValue* receiver, int32_t, int32_t) {
  SetInt(*receiver, 1);
}

void NoEffect(TValue*, int32_t, int32_t) {}

// native_set(ignored, x, y, pattern, [mirror], [depth])
void Set(TValue* receiver, int32_t count, int32_t) {
  if (count < 4 || !DrawingFrame()) return;
  const TDrawingState& st = DrawingState();
  const int32_t x = WrapSub(IntArg(receiver, count, 2), st.adjustX);
  const int32_t y = WrapSub(IntArg(receiver, count, 3), st.adjustY);
  Append(std::make_unique<TGrpSprite>(ReceiverOwner(receiver), x, y, IntArg(receiver, count, 6),
                                      IntArg(receiver, count, 4), IntArg(receiver, count, 5) == 1));
}

// native_setText(x, y, text, [color], [size], [depth])
void SetText(TValue* receiver, int32_t count, int32_t) {
  if (count < 3 || !DrawingFrame()) return;
  if (count < 5) ConsolePrint("SetText..." + std::to_string(count));
  const TDrawingState& st = DrawingState();
  const int32_t x = WrapSub(IntArg(receiver, count, 1), st.adjustX);
  const int32_t y = WrapSub(IntArg(receiver, count, 2), st.adjustY);
  Append(std::make_unique<TTxtSprite>(
      ReceiverOwner(receiver), x, y, IntArg(receiver, count, 6), TextArg(receiver, count, 3),
      static_cast<uint32_t>(IntArg(receiver, count, 4, static_cast<int32_t>(kDefaultColor))),
      IntArg(receiver, count, 5, 12)));
}

// _n_setFont(face, [bold], [italic], [underline])
void SetFont(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TDrawingState& st = DrawingState();
  st.fontFace = TextArg(receiver, count, 1);
  st.fontStyle = (BoolArg(receiver, count, 2) ? kFontBold : 0) |
                 (BoolArg(receiver, count, 3) ? kFontItalic : 0) |
                 (BoolArg(receiver, count, 4) ? kFontUnderline : 0);
}

// native_textExtent(wantHeight, text, size): measured on the frame surface
// with only the size set.
void TextExtentNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  TSurface* surface = FrameSurface();
  if (surface == nullptr) {
    SetInt(*receiver, 0);
    return;
  }
  surface->Font().size = IntArg(receiver, count, 3);
  const TTextSize size = TextExtent(*surface, TextArg(receiver, count, 2));
  SetInt(*receiver, IntArg(receiver, count, 1) != 0 ? size.height : size.width);
}

// Both corners shifted by the drawing offset.
template <class TKind>
void AppendTwoPoint(TValue* receiver, int32_t count) {
  if (count < 4 || !DrawingFrame()) return;
  const TDrawingState& st = DrawingState();
  Append(std::make_unique<TKind>(
      ReceiverOwner(receiver), WrapSub(IntArg(receiver, count, 1), st.adjustX),
      WrapSub(IntArg(receiver, count, 2), st.adjustY),
      WrapSub(IntArg(receiver, count, 3), st.adjustX),
      WrapSub(IntArg(receiver, count, 4), st.adjustY),
      static_cast<uint32_t>(IntArg(receiver, count, 5, static_cast<int32_t>(kDefaultColor))),
      IntArg(receiver, count, 6)));
}

// native_drawLine(x1, y1, x2, y2, [color], [depth])
void DrawLineNative(TValue* receiver, int32_t count, int32_t) {
  AppendTwoPoint<TLineSprite>(receiver, count);
}

// native_fillRect(x1, y1, x2, y2, [color], [depth])
void FillRectNative(TValue* receiver, int32_t count, int32_t) {
  AppendTwoPoint<TRectSprite>(receiver, count);
}

// _n_fillPolygon(x, y, count, [color], [depth]): the point table as it is now.
void FillPolygonNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 3 || !DrawingFrame()) return;
  const TDrawingState& st = DrawingState();
  Append(MakePolygonSprite(
      ReceiverOwner(receiver), WrapSub(IntArg(receiver, count, 1), st.adjustX),
      WrapSub(IntArg(receiver, count, 2), st.adjustY), IntArg(receiver, count, 3),
      static_cast<uint32_t>(IntArg(receiver, count, 4, static_cast<int32_t>(kDefaultColor))),
      IntArg(receiver, count, 5)));
}

// _n_setPolygon(index, dx, dy)
void SetPolygon(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  SetPolygonPoint(IntArg(receiver, count, 1), IntArg(receiver, count, 2),
                  IntArg(receiver, count, 3));
}

void PatternWidth(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, PatternList().Size(IntArg(receiver, count, 1)).width);
}

void PatternHeight(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, PatternList().Size(IntArg(receiver, count, 1)).height);
}

// _n_drawDxSprite(x, y, pattern, mirror, depth, angle, alpha, scaleX, [scaleY])
void DrawDxSprite(TValue* receiver, int32_t count, int32_t) {
  if (count < 8 || !DrawingFrame()) return;
  const TDrawingState& st = DrawingState();
  auto s = std::make_unique<TDxGrpSprite>(
      ReceiverOwner(receiver), WrapSub(IntArg(receiver, count, 1), st.adjustX),
      WrapSub(IntArg(receiver, count, 2), st.adjustY), IntArg(receiver, count, 5),
      IntArg(receiver, count, 3), IntArg(receiver, count, 4) == 1);
  s->angle = IntArg(receiver, count, 6);
  s->alpha = IntArg(receiver, count, 7);
  s->scaleX = RealArg(receiver, count, 8);
  s->scaleY = count >= 9 ? RealArg(receiver, count, 9) : s->scaleX;
  Append(std::move(s));
}

// _n_drawMapSprite(scrollX, scrollY, width, height, [depth = 10]): a window
// of the map surface, which nothing creates; without one nothing is drawn
// and nothing is appended.
void DrawMapSprite(TValue* receiver, int32_t count, int32_t) {
  if (count < 4 || !DrawingFrame()) return;
  TSurface* map = DrawingState().mapSurface;
  if (map == nullptr) return;
  auto s = std::make_unique<TMapSprite>(0, map, IntArg(receiver, count, 3),
                                        IntArg(receiver, count, 4), IntArg(receiver, count, 5, 10));
  s->scrollX = IntArg(receiver, count, 1);
  s->scrollY = IntArg(receiver, count, 2);
  Append(std::move(s));
}

// _n_drawChip(x, y, pattern): the pattern drawn at once onto the map surface,
// top left at (x, y), keyed, without the drawing offset.
void DrawChip(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  TSurface* map = DrawingState().mapSurface;
  if (map == nullptr) return;
  const TPatElem* e = nullptr;
  TPatRects* rects = PatternList().Use(IntArg(receiver, count, 3), &e);
  if (rects == nullptr) return;
  Blit(*map, IntArg(receiver, count, 1), IntArg(receiver, count, 2), *rects->surface,
       {e->left, e->top, e->right, e->bottom}, kBlitKeyed);
}

// setAdjust(adjustX, adjustY)
void SetAdjust(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  DrawingState().adjustX = IntArg(receiver, count, 1);
  DrawingState().adjustY = IntArg(receiver, count, 2);
}

}  // namespace

const TNativeGroup& SpriteNatives() {
  static const TNativeGroup group = {
      {"classes.scr.Sprite", "native_init", Init},
      {"classes.scr.Sprite", "native_set", Set},
      {"classes.scr.Sprite", "native_setText", SetText},
      {"classes.scr.Sprite", "_n_setFont", SetFont},
      {"classes.scr.Sprite", "native_textExtent", TextExtentNative},
      {"classes.scr.Sprite", "native_drawLine", DrawLineNative},
      {"classes.scr.Sprite", "native_fillRect", FillRectNative},
      {"classes.scr.Sprite", "_n_fillPolygon", FillPolygonNative},
      {"classes.scr.Sprite", "_n_setPolygon", SetPolygon},
      {"classes.scr.Sprite", "native_free", NoEffect},
      {"classes.scr.Sprite", "native_getPWidth", PatternWidth},
      {"classes.scr.Sprite", "native_getPHeight", PatternHeight},
      {"classes.scr.Sprite", "_n_drawChip", DrawChip},
      {"classes.scr.Sprite", "_n_drawMapSprite", DrawMapSprite},
      {"classes.scr.Sprite", "_n_drawDxSprite", DrawDxSprite},
  };
  return group;
}

const TNativeGroup& SpriteObjectNatives() {
  static const TNativeGroup group = {
      {"classes.lang.Object", "pset", NoEffect},
      {"classes.lang.Object", "setAdjust", SetAdjust},
  };
  return group;
}

}  // namespace lumov
