/*
 * Draws sprites on a surface, computes their bounds and appends the bytes that stand for them in a
 * scene key. Pattern sprites draw in two steps: Prepare looks the pattern up in the shared list
 * and keeps its picture, element and colour key, then DrawBand paints from those alone. BandRows
 * relies on the same prepared state, so Prepare has to come first, and the pattern list must not
 * change in between. A sprite holds its owner from construction to destruction. Pattern and map
 * drawing clamps coordinates, while computed bounds wrap.
 */
#include "graphics/sprite.h"

#include <algorithm>
#include <cmath>

#include "graphics/drawing_state.h"
#include "graphics/pattern.h"
#include "render/blit.h"
#include "render/keyed_spans.h"
#include "runtime/vm/kernel_links.h"

namespace lumov {

namespace {

// Script integers wrap; sums of coordinates are formed in 64 bits and
// wrapped back, so no arithmetic overflows.
int32_t Wrap(int64_t v) {
  // Going through uint32_t keeps the low 32 bits: 2147483647 + 1 comes back as -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// Drawing coordinates far outside any surface are clamped rather than
// wrapped, so that nothing lands on screen by accident.
int32_t Clamp32(int64_t v) {
  // Half the 32-bit range leaves headroom: a width or height below about 2^30 can still be added
  // without overflow.
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

// Trunc of a real into a drawing size, bounded far beyond any surface.
int32_t TruncSize(long double v) {
  // NaN has to be caught first, because clamp would let it through and converting it to an integer
  // is undefined.
  if (std::isnan(v)) return 0;
  v = std::clamp<long double>(v, -(1 << 24), 1 << 24);
  return static_cast<int32_t>(v);
}

TRect Normalised(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

TRect UnitAt(int32_t x, int32_t y) {
  return {x, y, Wrap(int64_t{x} + 1), Wrap(int64_t{y} + 1)};
}

// Appends the bytes of each value: the kind first, so that sprites of two
// kinds never share a key.
template <typename... T>
void Put(std::string& key, char kind, const T&... values) {
  key.push_back(kind);
  (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
}

// An extended real by its value bytes only (the x87 format's ten; the rest of
// its storage is padding).
void PutReal(std::string& key, long double v) {
  // Padding bytes may differ between equal values, which would make identical sprites yield
  // different keys.
  constexpr size_t kBytes = sizeof(long double) >= 10 ? 10 : sizeof(long double);
  key.append(reinterpret_cast<const char*>(&v), kBytes);
}

void PutText(std::string& key, const std::string& text) {
  // The length in front keeps neighbouring texts apart: "ab" then "c" and "a" then "bc" would
  // otherwise give the same bytes.
  const uint32_t length = static_cast<uint32_t>(text.size());
  key.append(reinterpret_cast<const char*>(&length), sizeof length);
  key += text;
}

}  // namespace

int32_t ConvertAngle(int32_t degrees) {
  const int64_t a = degrees;
  // Maps degrees to 256 steps per turn, 0 to 255: 90 gives 64, and -90 becomes 270, then 192. The
  // outer % 360 turns the 360 that -360 yields into 0. In 64 bits even INT32_MIN can be negated.
  const int64_t reduced = a >= 0 ? a % 360 : (360 - ((-a) % 360)) % 360;
  return static_cast<int32_t>(reduced * 256 / 360);
}

TfSprite::TfSprite(TSpriteOwner owner, int32_t x, int32_t y, int32_t depth)
    : x(x), y(y), depth(depth), owner_(owner) {
  // Owner 0 means none. The hold taken here is paired with the release in the destructor, under
  // the same test.
  if (owner_ != 0) KernelLinks().HoldSpriteOwner(owner_);
}

TfSprite::~TfSprite() {
  if (owner_ != 0) KernelLinks().ReleaseSpriteOwner(owner_);
}

void TfSprite::Draw(TSurface&) const {}

TRect TfSprite::GetBounds(TSurface*) const {
  return {};
}

void TGrpSprite::Draw(TSurface& target) const {
  if (Prepare()) DrawBand(target);
}

bool TGrpSprite::Prepare() const {
  // Cleared first, so a pattern that is not found leaves nothing of an earlier lookup and DrawBand
  // draws nothing. The result is true even then.
  prepared_ = nullptr;
  if (pattern < 0) return true;
  const TPatElem* e = nullptr;
  TPatRects* rects = PatternList().Use(pattern, &e);
  if (rects == nullptr) return true;
  prepared_ = rects;
  preparedElem_ = e;
  // The key is copied because the surface has just one: preparing a sprite with another element of
  // the same picture changes it before this one is drawn.
  preparedKey_ = rects->surface->ColorKey();
  return true;
}

void TGrpSprite::DrawBand(TSurface& target) const {
  const TPatRects* rects = prepared_;
  if (rects == nullptr) return;
  const TPatElem* e = preparedElem_;
  const int32_t w = e->right - e->left;
  const int32_t h = e->bottom - e->top;
  // The sprite is centred on x: a width of 5 at x = 10 gives left 8 and covers columns 8 to 12.
  const int32_t left = Clamp32(int64_t{x} - w / 2);
  const int32_t top = Clamp32(int64_t{y} - h / 2);
  const TRect rect{e->left, e->top, e->right, e->bottom};
  const size_t index = static_cast<size_t>(e - rects->elems.data());
  // The runs serve only when the target has other pixels than the picture and they were made for
  // this very rectangle and key; otherwise Blit tests the pixels against the key.
  if (index < rects->spans.size() && target.Pixels() != rects->surface->Pixels()) {
    const TKeyedSpans& spans = rects->spans[index];
    if (spans.Rect() == rect && spans.Key() == preparedKey_) {
      BlitKeyedSpans(target, left, top, *rects->surface, spans, mirrored);
      return;
    }
  }
  Blit(target, left, top, *rects->surface, rect, kBlitKeyed | (mirrored ? kBlitMirror : 0),
       preparedKey_);
}

TRect TGrpSprite::GetBounds(TSurface*) const {
  // Tested before Size, which answers 0 x 0 for an unknown number; such a sprite gets a one-pixel
  // box instead.
  if (PatternList().Locate(pattern).entry < 0) return UnitAt(x, y);
  const auto size = PatternList().Size(pattern);
  const int32_t left = Wrap(int64_t{x} - size.width / 2);
  const int32_t top = Wrap(int64_t{y} - size.height / 2);
  return {left, top, Wrap(int64_t{left} + size.width), Wrap(int64_t{top} + size.height)};
}

TfSprite::TRows TGrpSprite::BandRows() const {
  if (prepared_ == nullptr) return {0, 0};
  const int64_t h = preparedElem_->bottom - preparedElem_->top;
  // Clamped just as in DrawBand, so the rows told are the rows drawn; the bottom row is exclusive.
  const int64_t top = Clamp32(int64_t{y} - h / 2);
  return {top, top + h};
}

TfSprite::TRows TDxGrpSprite::BandRows() const {
  if (prepared_ == nullptr) return {0, 0};
  // However it is turned, the drawing stays within the circle through the
  // corners of its drawn rectangle, and a pixel more.
  const long double w = std::fabs((preparedElem_->right - preparedElem_->left) * scaleX) + 2;
  const long double h = std::fabs((preparedElem_->bottom - preparedElem_->top) * scaleY) + 2;
  // Width plus height is at least the diagonal, so no square root is needed: 32 x 32 at scale 1
  // gives 34 + 34 = 68, and rows y - 70 to y + 70.
  const long double reach = std::clamp<long double>(w + h, 0, 1 << 26);
  return {y - static_cast<int64_t>(reach) - 2, y + static_cast<int64_t>(reach) + 2};
}

int64_t TDxGrpSprite::BandWork() const {
  // Told before the pattern is looked up (a lookup may show a message): a
  // pattern of 32 x 32 at the sprite's scales.
  const long double area = std::fabs(1024 * scaleX * scaleY);
  // An estimate in pixels: scales of 2 and 2 give 4096. NaN counts as 0, and huge scales stop at
  // 2^24.
  return static_cast<int64_t>(std::min<long double>(std::isnan(area) ? 0 : area, 1 << 24));
}

void TDxGrpSprite::Draw(TSurface& target) const {
  if (Prepare()) DrawBand(target);
}

void TDxGrpSprite::DrawBand(TSurface& target) const {
  const TPatRects* rects = prepared_;
  if (rects == nullptr) return;
  const TPatElem* e = preparedElem_;
  const int32_t w = e->right - e->left;
  const int32_t h = e->bottom - e->top;
  // Mirroring travels as a negative width here; no mirror flag is passed.
  const int32_t sw = mirrored ? -w : w;
  const int32_t drawnWidth = TruncSize(sw * scaleX + 0.5L);
  const int32_t drawnHeight = TruncSize(h * scaleY + 0.5L);
  BlitRotated(target, x, y, *rects->surface, {e->left, e->top, e->right, e->bottom}, drawnWidth,
              drawnHeight, ConvertAngle(angle), alpha, kBlitKeyed, preparedKey_);
}

TRect TDxGrpSprite::GetBounds(TSurface*) const {
  if (PatternList().Locate(pattern).entry < 0) return UnitAt(x, y);
  const auto size = PatternList().Size(pattern);
  const int32_t sw = TruncSize(size.width * scaleX);
  const int32_t sh = TruncSize(size.height * scaleY);
  const int32_t left = Wrap(int64_t{x} - sw / 2);
  const int32_t top = Wrap(int64_t{y} - sh / 2);
  return {left, top, Wrap(int64_t{left} + sw), Wrap(int64_t{top} + sh)};
}

// Face and style are taken from the drawing state now, so later changes to that state do not alter
// this sprite.
TTxtSprite::TTxtSprite(TSpriteOwner owner, int32_t x, int32_t y, int32_t depth, std::string text,
                       uint32_t color, int32_t size)
    : TfSprite(owner, x, y, depth),
      fontFace(DrawingState().fontFace),
      fontStyle(DrawingState().fontStyle),
      color(color),
      size(size),
      text(std::move(text)) {}

void TTxtSprite::Draw(TSurface& target) const {
  TCanvasFont& font = target.Font();
  font.color = ColorToPixel(color);
  font.size = size;
  // The target's font keeps what the last text set, so an empty face draws with whichever face is
  // current there.
  if (!fontFace.empty()) font.face = fontFace;
  font.style = fontStyle;
  font.brushClear = true;
  DrawText(target, x, y, text);
}

TRect TTxtSprite::GetBounds(TSurface* measure) const {
  if (measure == nullptr) return {x, y, x, y};
  // Only the size is set; the extent depends on the face and style the measuring surface already
  // has.
  measure->Font().size = size;
  const TTextSize extent = TextExtent(*measure, text);
  return {x, y, Wrap(int64_t{x} + extent.width), Wrap(int64_t{y} + extent.height)};
}

void TLineSprite::Draw(TSurface& target) const {
  DrawLine(target, x, y, x2, y2, ColorToPixel(color));
}

TRect TLineSprite::GetBounds(TSurface*) const {
  return Normalised(x, y, x2, y2);
}

void TRectSprite::Draw(TSurface& target) const {
  FillRect(target, {x, y, x2, y2}, ColorToPixel(color));
}

TRect TRectSprite::GetBounds(TSurface*) const {
  return Normalised(x, y, x2, y2);
}

void TPolygonSprite::Draw(TSurface& target) const {
  FillPolygon(target, points.data(), static_cast<int32_t>(points.size()), ColorToPixel(color));
}

TRect TPolygonSprite::GetBounds(TSurface*) const {
  // A fixed box around (x, y); the points are not consulted.
  return {Wrap(int64_t{x} - 10), Wrap(int64_t{y} - 10), Wrap(int64_t{x} + 10),
          Wrap(int64_t{y} + 10)};
}

void TMapSprite::Draw(TSurface& target) const {
  if (source == nullptr) return;
  // A rotated map ignores the scroll offsets: the whole map goes into the view size.
  if (rotated) {
    BlitRotated(target, x, y, *source, {0, 0, mapWidth, mapHeight}, viewWidth, viewHeight,
                ConvertAngle(angle), std::min(alpha, 255), kBlitKeyed);
    return;
  }
  auto piece = [&](int64_t sl, int64_t st, int64_t sr, int64_t sb, int64_t dx, int64_t dy) {
    const TRect r{Clamp32(sl), Clamp32(st), Clamp32(sr), Clamp32(sb)};
    // An empty piece is skipped, as when a scroll offset lies past the map's edge.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (alpha >= 255) {
      Blit(target, Clamp32(dx), Clamp32(dy), *source, r, kBlitKeyed);
    } else {
      BlitAlpha(target, Clamp32(dx), Clamp32(dy), *source, r, alpha, kBlitKeyed);
    }
  };
  // Scroll offsets are the caller's to keep in range; out of range, the
  // pieces are clipped to the source and nothing is read outside it.
  const int64_t c = std::min<int64_t>(viewWidth, int64_t{mapWidth} - scrollX);
  // c and f are the columns and rows left before the map's edge. With a map 640 wide, a view of
  // 320 and scrollX 500, c is 140: the first piece shows columns 500 to 639, and the wrapped one
  // columns 0 to 179 at x + 140.
  const int64_t f = std::min<int64_t>(viewHeight, int64_t{mapHeight} - scrollY);
  piece(scrollX, scrollY, scrollX + c, scrollY + f, x, y);
  if (f < viewHeight) piece(scrollX, 0, scrollX + c, viewHeight - f, x, y + f);
  if (c < viewWidth) piece(0, scrollY, viewWidth - c, scrollY + f, x + c, y);
  if (f < viewHeight && c < viewWidth) piece(0, 0, viewWidth - c, viewHeight - f, x + c, y + f);
}

TRect TMapSprite::GetBounds(TSurface*) const {
  if (!rotated) {
    return {x, y, Wrap(int64_t{x} + viewWidth), Wrap(int64_t{y} + viewHeight)};
  }
  // Rotated, (x, y) is the centre; otherwise it is the top-left corner.
  const int32_t hw = viewWidth / 2, hh = viewHeight / 2;
  return {Wrap(int64_t{x} - hw), Wrap(int64_t{y} - hh), Wrap(int64_t{x} + hw),
          Wrap(int64_t{y} + hh)};
}

}  // namespace lumov

namespace lumov {

bool TGrpSprite::AppendDrawKey(std::string& key) const {
  // What Draw reads has to be in the key, or a changed sprite would pass for an unchanged one. The
  // pattern number suffices because SceneKey has already added the pictures behind it.
  Put(key, 'g', x, y, pattern, mirrored);
  return true;
}

bool TDxGrpSprite::AppendDrawKey(std::string& key) const {
  Put(key, 'd', x, y, pattern, mirrored, alpha, angle);
  PutReal(key, scaleX);
  PutReal(key, scaleY);
  return true;
}

bool TTxtSprite::AppendDrawKey(std::string& key) const {
  Put(key, 't', x, y, fontStyle, color, size);
  PutText(key, fontFace);
  PutText(key, text);
  return true;
}

bool TCornerSprite::AppendDrawKey(std::string& key) const {
  // Lines and rectangles: the kind tells them apart.
  Put(key, dynamic_cast<const TLineSprite*>(this) ? 'l' : 'r', x, y, x2, y2, color);
  return true;
}

bool TPolygonSprite::AppendDrawKey(std::string& key) const {
  Put(key, 'p', x, y, color);
  // Point order counts, and the comma announces each further point, since no count is written.
  for (const TPoint& point : points) Put(key, ',', point.x, point.y);
  return true;
}

}  // namespace lumov
