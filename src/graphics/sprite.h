// Sprites: the small drawing records that scripts append to the draw list on
// every drawn frame, and that panels use as one-shot drawing commands. Each
// kind draws itself onto a target surface and tells the rectangle it covers
// for hit tests. Colours are Windows colour values 0x00BBGGRR.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "render/surface.h"

namespace lumov {

// The script object a sprite was drawn for: its object handle, 0 for none.
using TSpriteOwner = uint32_t;

// A sprite holds a counted reference to its owner while it lives (through
// the kernel links); the hit test then never reports a freed object.

struct TPatElem;
struct TPatRects;

class TfSprite {
 public:
  TfSprite(TSpriteOwner owner, int32_t x, int32_t y, int32_t depth);
  virtual ~TfSprite();
  TfSprite(const TfSprite&) = delete;
  TfSprite& operator=(const TfSprite&) = delete;

  // Draws onto the target. The base draws nothing.
  virtual void Draw(TSurface& target) const;
  // The screen rectangle covered; only text measures on the measure surface
  // (which may be null). The base covers (0, 0, 0, 0).
  virtual TRect GetBounds(TSurface* measure) const;
  // Drawing in bands (draw_bands.h): Prepare, on the drawing thread in draw
  // order, does what Draw does besides changing pixels (pattern lookups and
  // their colour keys) and answers whether DrawBand can then draw the sprite
  // into bands of the target on other threads, touching nothing but the
  // band's rows. The base answers false: the sprite is drawn with Draw.
  virtual bool Prepare() const { return false; }
  virtual void DrawBand(TSurface& band) const { Draw(band); }
  // After Prepare: rows [top, bottom) outside which DrawBand changes
  // nothing (it may say more than it needs; the base says every row).
  struct TRows {
    int64_t top = INT64_MIN;
    int64_t bottom = INT64_MAX;
  };
  virtual TRows BandRows() const { return {}; }
  // About how many pixels Draw samples and blends one by one (turned,
  // scaled or blended pictures): what banding can share out. Plain copies
  // cost too little to gain from more threads. The base: none.
  virtual int64_t BandWork() const { return 0; }
  // Appends to key everything Draw draws from (kind, place, pattern, colour,
  // text...), so that two sprites with equal keys draw the same pixels on the
  // same target state; false when that cannot be told (the base, and a map
  // sprite, whose panel may change without the sprite).
  virtual bool AppendDrawKey(std::string& key) const {
    (void)key;
    return false;
  }

  TSpriteOwner Owner() const { return owner_; }

  int32_t x;
  int32_t y;
  int32_t depth;

 private:
  TSpriteOwner owner_;
};

// A pattern of the pattern list, centred on (x, y).
class TGrpSprite : public TfSprite {
 public:
  TGrpSprite(TSpriteOwner owner, int32_t x, int32_t y, int32_t depth, int32_t pattern,
             bool mirrored)
      : TfSprite(owner, x, y, depth), pattern(pattern), mirrored(mirrored) {}
  void Draw(TSurface& target) const override;
  TRect GetBounds(TSurface* measure) const override;
  bool Prepare() const override;
  void DrawBand(TSurface& band) const override;
  TRows BandRows() const override;
  bool AppendDrawKey(std::string& key) const override;

  int32_t pattern;  // negative = none
  bool mirrored;

 protected:
  // What Prepare found: the picture (null: nothing to draw), the element and
  // the colour key the picture had for it.
  mutable const TPatRects* prepared_ = nullptr;
  mutable const TPatElem* preparedElem_ = nullptr;
  mutable uint32_t preparedKey_ = 0;
};

// A pattern scaled, turned and blended, centred on (x, y).
class TDxGrpSprite : public TGrpSprite {
 public:
  using TGrpSprite::TGrpSprite;
  void Draw(TSurface& target) const override;
  TRect GetBounds(TSurface* measure) const override;
  void DrawBand(TSurface& band) const override;
  TRows BandRows() const override;
  int64_t BandWork() const override;
  bool AppendDrawKey(std::string& key) const override;

  long double scaleX = 1;
  long double scaleY = 1;
  int32_t alpha = 255;
  int32_t angle = 0;  // degrees
};

// Text with its top left at (x, y), in the text font current when the sprite
// was made.
class TTxtSprite : public TfSprite {
 public:
  TTxtSprite(TSpriteOwner owner, int32_t x, int32_t y, int32_t depth, std::string text,
             uint32_t color, int32_t size);
  void Draw(TSurface& target) const override;
  TRect GetBounds(TSurface* measure) const override;
  bool AppendDrawKey(std::string& key) const override;

  std::string fontFace;  // code page 932; empty keeps the target's face
  uint32_t fontStyle;    // kFontBold | kFontItalic | kFontUnderline
  uint32_t color;
  int32_t size;      // points
  std::string text;  // code page 932
};

// A shape of one colour given by two corners, (x, y) and (x2, y2).
class TCornerSprite : public TfSprite {
 public:
  TCornerSprite(TSpriteOwner owner, int32_t x, int32_t y, int32_t x2, int32_t y2, uint32_t color,
                int32_t depth)
      : TfSprite(owner, x, y, depth), x2(x2), y2(y2), color(color) {}
  bool AppendDrawKey(std::string& key) const override;

  int32_t x2, y2;
  uint32_t color;
};

// A line from (x, y) towards (x2, y2), end point left out.
class TLineSprite : public TCornerSprite {
 public:
  using TCornerSprite::TCornerSprite;
  void Draw(TSurface& target) const override;
  TRect GetBounds(TSurface* measure) const override;
};

// The rectangle (x, y)-(x2, y2), right and bottom exclusive.
class TRectSprite : public TCornerSprite {
 public:
  using TCornerSprite::TCornerSprite;
  void Draw(TSurface& target) const override;
  TRect GetBounds(TSurface* measure) const override;
  bool Prepare() const override { return true; }
  TRows BandRows() const override { return {std::min<int64_t>(y, y2), std::max<int64_t>(y, y2)}; }
};

// A filled polygon through absolute points; (x, y) is its reference point.
class TPolygonSprite : public TfSprite {
 public:
  TPolygonSprite(TSpriteOwner owner, int32_t x, int32_t y, std::vector<TPoint> points,
                 uint32_t color, int32_t depth)
      : TfSprite(owner, x, y, depth), points(std::move(points)), color(color) {}
  void Draw(TSurface& target) const override;
  TRect GetBounds(TSurface* measure) const override;
  bool AppendDrawKey(std::string& key) const override;

  std::vector<TPoint> points;
  uint32_t color;
};

// A window of a larger surface that wraps around its edges; or, rotated, the
// whole surface scaled to the view and turned about its centre at (x, y).
class TMapSprite : public TfSprite {
 public:
  TMapSprite(TSpriteOwner owner, const TSurface* source, int32_t mapWidth, int32_t mapHeight,
             int32_t depth)
      : TfSprite(owner, 0, 0, depth),
        source(source),
        mapWidth(mapWidth),
        mapHeight(mapHeight),
        viewWidth(mapWidth),
        viewHeight(mapHeight) {}
  void Draw(TSurface& target) const override;
  TRect GetBounds(TSurface* measure) const override;
  bool Prepare() const override { return true; }

  const TSurface* source;  // not owned
  int32_t mapWidth, mapHeight;
  int32_t scrollX = 0, scrollY = 0;
  int32_t viewWidth, viewHeight;
  int32_t alpha = 255;
  int32_t angle = 0;  // degrees
  bool rotated = false;
};

// Degrees to 256ths of a turn: reduced into 0..359, then * 256 / 360.
int32_t ConvertAngle(int32_t degrees);

}  // namespace lumov
