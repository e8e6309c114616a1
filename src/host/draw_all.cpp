// Presenting a frame: the frame surface is cleared to the background colour,
// the sorted draw list is drawn onto it, and its client rectangle is copied
// onto the window's picture (centred on the display in full-screen mode, where
// the display is the screen at the scale that fits the game).
#include "graphics/scene_key.h"
#include "host/host_globals.h"
#include "host/main_window.h"
#include "render/blit.h"
#include "render/canvas.h"

namespace lumov {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t BackgroundPixel() {
  return ColorToPixel(static_cast<uint32_t>(GlobalInt("$bgcolor")));
}

}  // namespace

void TMainWindow::DrawAll() {
  if (!offscreen_) return;
  if (display_.FullScreen()) {
    if (HostState().booted) {
      // A global that holds no usable size keeps the cached one.
      int32_t width = GlobalInt("$screenWidth");
      int32_t height = GlobalInt("$screenHeight");
      if (width > 0 && height > 0) {
        screenWidth_ = width;
        screenHeight_ = height;
      }
    }
    display_.FitGame(screenWidth_, screenHeight_);
    GrowFrameSurface();
    TDisplayPoint size = display_.DisplaySize();
    offX_ = (size.x - screenWidth_) / 2;
    offY_ = (size.y - screenHeight_) / 2;
  }
  TSurface& frame = *offscreen_;
  const uint32_t background =
      HostState().stopped || !HostState().booted ? kWhite : BackgroundPixel();
  if (SameSceneShown(background)) return;
  FillRect(frame, ClientRect(), background);
  DrawList().DrawAll(frame);
  Present();
  shownScene_.shownCount = display_.ShownCount();
}

bool TMainWindow::SameSceneShown(uint32_t background) {
  // A window that shows what this frame would draw gets nothing: the frame
  // is neither drawn nor compared with the picture shown. Only the window:
  // full screen paints its bands from time to time.
  TShownScene& last = shownScene_;
  std::string key;
  const bool keyed = !display_.FullScreen() && SceneKey(DrawList(), key);
  // Text that names no face is drawn in the face the frame surface has from
  // the text before it, also from the frame before.
  key += '|';
  key += offscreen_->Font().face;
  const TRect client = ClientRect();
  const bool same = keyed && last.valid && key == last.key && background == last.background &&
                    client == last.client && offscreen_.get() == last.frame &&
                    display_.ShownCount() == last.shownCount;
  last.valid = keyed;
  last.key.swap(key);
  last.background = background;
  last.client = client;
  last.frame = offscreen_.get();
  return same;
}

void TMainWindow::Present() {
  TSurface& frame = *offscreen_;
  if (!display_.FullScreen()) {
    TRect client = ClientRect();
    ShowFrame(frame, client, client);
    return;
  }
  TDisplayPoint size = display_.DisplaySize();
  TSurface& picture = ClientPicture();
  // The game screen keeps its size: where the display's size less the
  // game's is odd, the band right of it (or below) is a pixel wider.
  const TRect game{offX_, offY_, offX_ + screenWidth_, offY_ + screenHeight_};
  // The bands are painted on every eighth frame, and at once on a picture
  // of a new size (the game's size or the screen changed).
  if (borderCounter_ % 8 == 0 || bandsPainted_ != size) {
    bandsPainted_ = size;
    // The bands around the game screen, in the background colour.
    uint32_t brush = HostState().booted ? BackgroundPixel() : 0;
    FillRect(picture, {0, 0, offX_, size.y}, brush);
    FillRect(picture, {offX_, 0, game.right, offY_}, brush);
    FillRect(picture, {game.right, 0, size.x, size.y}, brush);
    FillRect(picture, {offX_, game.bottom, game.right, size.y}, brush);
  }
  ++borderCounter_;
  ShowFrame(frame, ClientRect(), game);
}

TSurface& TMainWindow::ClientPicture() {
  // The display's picture is copied only when the size changed: asking for
  // it takes a copy of the frame the display holds.
  const TDisplayPoint size = display_.ClientSize();
  if (!picture_ || picture_->Width() != size.x || picture_->Height() != size.y) {
    picture_ = TSurface::Adopt(TPixelBuffer(display_.Picture()));
  }
  return *picture_;
}

void TMainWindow::ShowFrame(const TSurface& frame, TRect srcRect, TRect dstRect) {
  // The whole frame shown as it is (the window's common case): the display
  // takes it straight from the frame, one picture copy fewer per frame.
  const TDisplayPoint shown = display_.ClientSize();
  const TRect whole{0, 0, shown.x, shown.y};
  if (srcRect == whole && dstRect == whole && frame.Width() >= shown.x &&
      frame.Height() >= shown.y) {
    display_.ShowPicture(frame.View());
    return;
  }
  TSurface& picture = ClientPicture();
  bool sameSize = srcRect.right - srcRect.left == dstRect.right - dstRect.left &&
                  srcRect.bottom - srcRect.top == dstRect.bottom - dstRect.top;
  if (sameSize) {
    Blit(picture, dstRect.left, dstRect.top, frame, srcRect, 0);
  } else {
    BlitStretched(picture, dstRect, frame, srcRect, 0);
  }
  display_.ShowPicture(picture.View());
}

void TMainWindow::LoadingIndicator(bool force) {
  if (!force && !indicatorActive_) return;
  indicatorActive_ = true;
  ++indicatorCount_;
  if (indicatorCount_ > 1000) indicatorCount_ &= 7;
  if (!offscreen_) return;
  TRect client = ClientRect();
  uint32_t color = indicatorCount_ % 2 != 0 ? 0x11FF11 : 0x001100;
  FillRect(*offscreen_,
           {client.right - 24, client.bottom - 16, client.right - 8, client.bottom - 8},
           ColorToPixel(color));
  if (!viewVisible_) DrawList().DrawAll(*offscreen_);
  Present();
}

}  // namespace lumov
