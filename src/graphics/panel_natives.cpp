// The natives of Panel: off-screen pictures that scripts draw into, show as
// map sprites and keep in files. A panel is a host object; scripts hold it as
// a native value and pass it as the first argument. A first argument that is
// no live panel makes every native do nothing.
//
// The picture itself is shared between the panel and the map sprites that show
// it, so a panel freed (or grown, or reloaded) before its frame is drawn leaves
// the sprite a picture to draw rather than a dangling one.
#include <memory>
#include <string>

#include "graphics/drawing_state.h"
#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "graphics/native_args.h"
#include "graphics/panel_files.h"
#include "platform/fs/host_fs.h"
#include "render/blit.h"
#include "render/image_codec.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

using namespace graphics_args;

class TPanel : public THostObject {
 public:
  explicit TPanel(std::shared_ptr<TSurface> surface)
      : THostObject(THostKind::kPanel), surface(std::move(surface)) {}
  const char* TypeName() const override { return "TPanel"; }

  std::shared_ptr<TSurface> surface;
};

// A map sprite that keeps the picture it shows.
class TPanelSprite : public TMapSprite {
 public:
  TPanelSprite(TSpriteOwner owner, std::shared_ptr<TSurface> picture, int32_t mapWidth,
               int32_t mapHeight, int32_t depth)
      : TMapSprite(owner, picture.get(), mapWidth, mapHeight, depth),
        picture_(std::move(picture)) {}

 private:
  std::shared_ptr<TSurface> picture_;
};

TPanel* PanelOf(const TValue& v) {
  if (v.tag != tvNative) return nullptr;
  return dynamic_cast<TPanel*>(LookupHost(v.payload, THostKind::kPanel));
}

TPanel* PanelArg(TValue* receiver, int32_t count, int32_t i) {
  return i <= count ? PanelOf(*NativeArg(receiver, i)) : nullptr;
}

// A new panel of the size, colour key 0; nullptr for a size no surface takes.
TPanel* NewPanel(int32_t width, int32_t height) {
  std::unique_ptr<TSurface> s = TSurface::Create(width, height);
  if (!s) return nullptr;
  return new TPanel(std::shared_ptr<TSurface>(std::move(s)));
}

void AnswerPanel(TValue* receiver, TPanel* panel) {
  if (panel != nullptr) {
    SetNative(*receiver, panel->Handle());
  } else {
    SetNull(*receiver);
  }
}

// The smallest multiple of 32 above n.
int32_t Above32(int32_t n) {
  if (n < 0) return 32;
  const int64_t m = (int64_t{n} / 32 + 1) * 32;
  return m > INT32_MAX ? INT32_MAX : static_cast<int32_t>(m);
}

// _n_init(width, height)
void Init(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  AnswerPanel(receiver, NewPanel(IntArg(receiver, count, 1), IntArg(receiver, count, 2)));
}

// _n_resize(panel, width, [height]): grown to multiples of 32 when too small.
void Resize(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  TPanel* panel = PanelArg(receiver, count, 1);
  if (panel == nullptr) return;
  const int32_t width = IntArg(receiver, count, 2);
  const int32_t height = IntArg(receiver, count, 3);
  const TSurface& old = *panel->surface;
  if (old.Width() >= width && old.Height() >= height) {
    AnswerPanel(receiver, panel);
    return;
  }
  TPanel* grown = NewPanel(Above32(width), Above32(height));
  if (grown == nullptr) {
    // Too large to make: the panel stays as it is.
    AnswerPanel(receiver, panel);
    return;
  }
  Blit(*grown->surface, 0, 0, old, old.Bounds(), 0);
  delete panel;
  AnswerPanel(receiver, grown);
}

void Free(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  delete PanelArg(receiver, count, 1);
}

void Width(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  if (TPanel* p = PanelArg(receiver, count, 1)) SetInt(*receiver, p->surface->Width());
}

void Height(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  if (TPanel* p = PanelArg(receiver, count, 1)) SetInt(*receiver, p->surface->Height());
}

// _n_setTransparentColor(panel, colour)
void SetTransparentColor(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  if (TPanel* p = PanelArg(receiver, count, 1)) {
    p->surface->SetColorKey(ColorToPixel(static_cast<uint32_t>(IntArg(receiver, count, 2))));
  }
}

// _n_getPixel(panel, x, y): 0x00BBGGRR; 0 outside the panel.
void GetPixel(TValue* receiver, int32_t count, int32_t) {
  if (count < 3) return;
  if (TPanel* p = PanelArg(receiver, count, 1)) {
    const uint32_t pixel =
        p->surface->GetPixel(IntArg(receiver, count, 2), IntArg(receiver, count, 3));
    SetInt(*receiver, static_cast<int32_t>(PixelToColor(pixel)));
  }
}

// _n_drawSprite(panel, x, y, pattern, [mirror])
void DrawSprite(TValue* receiver, int32_t count, int32_t) {
  if (count < 4) return;
  TPanel* p = PanelArg(receiver, count, 1);
  if (p == nullptr) return;
  TGrpSprite(0, IntArg(receiver, count, 2), IntArg(receiver, count, 3), 0,
             IntArg(receiver, count, 4), BoolArg(receiver, count, 5))
      .Draw(*p->surface);
}

// _n_drawDxSprite(panel, x, y, pattern, [mirror], [angle], [scaleX], [scaleY])
void DrawDxSprite(TValue* receiver, int32_t count, int32_t) {
  if (count < 4) return;
  TPanel* p = PanelArg(receiver, count, 1);
  if (p == nullptr) return;
  TDxGrpSprite s(0, IntArg(receiver, count, 2), IntArg(receiver, count, 3), 0,
                 IntArg(receiver, count, 4), BoolArg(receiver, count, 5));
  s.angle = IntArg(receiver, count, 6);
  s.scaleX = RealArg(receiver, count, 7);
  s.scaleY = NullArg(receiver, count, 8) ? s.scaleX : RealArg(receiver, count, 8);
  // A scale of 0 draws nothing.
  if (s.scaleX == 0 || s.scaleY == 0) return;
  s.Draw(*p->surface);
}

// _n_drawLine(panel, x1, y1, x2, y2, colour) and _n_fillRect with the same
// arguments: the shape from corner to corner, drawn into the panel at once.
template <class TCornerShape>
void DrawCornerShapeNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 6) return;
  TPanel* p = PanelArg(receiver, count, 1);
  if (p == nullptr) return;
  TCornerShape(0, IntArg(receiver, count, 2), IntArg(receiver, count, 3),
               IntArg(receiver, count, 4), IntArg(receiver, count, 5),
               static_cast<uint32_t>(IntArg(receiver, count, 6)), 0)
      .Draw(*p->surface);
}

// _n_fillPolygon(panel, x, y, count, colour): the only panel drawing that
// the drawing offset moves.
void FillPolygonNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 5) return;
  TPanel* p = PanelArg(receiver, count, 1);
  if (p == nullptr) return;
  const TDrawingState& st = DrawingState();
  MakePolygonSprite(0, WrapSub(IntArg(receiver, count, 2), st.adjustX),
                    WrapSub(IntArg(receiver, count, 3), st.adjustY), IntArg(receiver, count, 4),
                    static_cast<uint32_t>(IntArg(receiver, count, 5)), 0)
      ->Draw(*p->surface);
}

// _n_drawText(panel, x, y, text, colour, size), in the current text font.
void DrawTextNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 6) return;
  TPanel* p = PanelArg(receiver, count, 1);
  if (p == nullptr) return;
  TTxtSprite(0, IntArg(receiver, count, 2), IntArg(receiver, count, 3), 0,
             TextArg(receiver, count, 4), static_cast<uint32_t>(IntArg(receiver, count, 5)),
             IntArg(receiver, count, 6))
      .Draw(*p->surface);
}

// _n_copyRect(panel, left, top, right, bottom, source, sLeft, sTop, sRight,
// sBottom): stretched, keyed by the source's colour key.
void CopyRect(TValue* receiver, int32_t count, int32_t) {
  if (count < 10) return;
  TPanel* p = PanelArg(receiver, count, 1);
  TPanel* source = PanelArg(receiver, count, 6);
  if (p == nullptr || source == nullptr) return;
  auto rect = [&](int32_t first) {
    return TRect{IntArg(receiver, count, first), IntArg(receiver, count, first + 1),
                 IntArg(receiver, count, first + 2), IntArg(receiver, count, first + 3)};
  };
  BlitStretched(*p->surface, rect(2), *source->surface, rect(7), kBlitKeyed);
  SetInt(*receiver, 1);
}

// The object in the receiver's field `target`, or none.
TSpriteOwner TargetOwner(const TValue* receiver) {
  TfObject* self = ObjectOf(*receiver);
  TScriptClass* cls = self != nullptr ? self->Class() : nullptr;
  const int32_t symbol = FindSymbol("target");
  if (cls == nullptr || symbol < 0) return 0;
  uint32_t cache = 0;
  const int32_t index = cls->LookupField(symbol, cache);
  if (index < 0) return 0;
  const TValue& target = self->Field(static_cast<uint32_t>(index));
  return target.tag == tvObject ? target.payload : 0;
}

// _n_draw(panel, x, y, width, height, scrollX, scrollY, viewWidth,
// viewHeight, depth, alpha, angle, [rotated]): a map sprite over the panel.
void Draw(TValue* receiver, int32_t count, int32_t) {
  if (count < 12) return;
  TPanel* p = PanelArg(receiver, count, 1);
  if (p == nullptr) return;
  const TDrawingState& st = DrawingState();
  auto s =
      std::make_unique<TPanelSprite>(TargetOwner(receiver), p->surface, IntArg(receiver, count, 4),
                                     IntArg(receiver, count, 5), IntArg(receiver, count, 10));
  s->x = WrapSub(IntArg(receiver, count, 2), st.adjustX);
  s->y = WrapSub(IntArg(receiver, count, 3), st.adjustY);
  s->scrollX = IntArg(receiver, count, 6);
  s->scrollY = IntArg(receiver, count, 7);
  s->viewWidth = IntArg(receiver, count, 8);
  s->viewHeight = IntArg(receiver, count, 9);
  s->alpha = IntArg(receiver, count, 11);
  s->angle = IntArg(receiver, count, 12);
  s->rotated = BoolArg(receiver, count, 13);
  FrameDrawList().Append(std::move(s));
}

// _n_save(panel, name, left, top, right, bottom): a BMP file in the page's
// files folder. 1 when written, 0 when the name leads outside the folder or
// the file cannot be written.
void Save(TValue* receiver, int32_t count, int32_t) {
  if (count < 6) return;
  TPanel* p = PanelArg(receiver, count, 1);
  if (p == nullptr) return;
  const std::string name = TextArg(receiver, count, 2);
  const TRect rect{IntArg(receiver, count, 3), IntArg(receiver, count, 4),
                   IntArg(receiver, count, 5), IntArg(receiver, count, 6)};
  const std::string bmp = EncodeBmp24(*p->surface, rect);
  SetInt(*receiver, !bmp.empty() && WritePanelFile(name, bmp) ? 1 : 0);
}

// _n_load(panel, name): a new panel holding the bitmap file, the old one
// freed; 0 (the old panel kept) when the name leads outside the files folder
// or the file is missing or not a bitmap.
void Load(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  TPanel* p = PanelArg(receiver, count, 1);
  if (p == nullptr) return;
  const std::optional<std::string> bytes = ReadPanelFile(TextArg(receiver, count, 2));
  TImageDecodeResult image;
  if (bytes) image = DecodeBmp(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  if (!image.surface) {
    SetInt(*receiver, 0);
    return;
  }
  image.surface->SetColorKey(0);
  image.surface->Font() = TCanvasFont{};
  TPanel* loaded = new TPanel(std::shared_ptr<TSurface>(std::move(image.surface)));
  delete p;
  AnswerPanel(receiver, loaded);
}

}  // namespace

const TNativeGroup& PanelNatives() {
  static const TNativeGroup group = {
      {"Panel", "_n_init", Init},
      {"Panel", "_n_resize", Resize},
      {"Panel", "_n_free", Free},
      {"Panel", "_n_regetWidth", Width},
      {"Panel", "_n_regetHeight", Height},
      {"Panel", "_n_setTransparentColor", SetTransparentColor},
      {"Panel", "_n_getPixel", GetPixel},
      {"Panel", "_n_drawSprite", DrawSprite},
      {"Panel", "_n_drawDxSprite", DrawDxSprite},
      {"Panel", "_n_drawLine", DrawCornerShapeNative<TLineSprite>},
      {"Panel", "_n_fillRect", DrawCornerShapeNative<TRectSprite>},
      {"Panel", "_n_fillPolygon", FillPolygonNative},
      {"Panel", "_n_drawText", DrawTextNative},
      {"Panel", "_n_copyRect", CopyRect},
      {"Panel", "_n_draw", Draw},
      {"Panel", "_n_save", Save},
      {"Panel", "_n_load", Load},
  };
  return group;
}

}  // namespace lumov
