/*
 * Fits a game's picture onto a screen and converts positions between the two in integer
 * arithmetic. FitToScreen picks the scale and the centred rectangle; AreaToPicture and
 * PictureToArea then map through such a rectangle, one rounding down and the other up. Products
 * are taken in 64 bits so that large sides don't overflow.
 */
#include "platform/display/screen_fit.h"

#include <algorithm>

namespace lumov {
namespace {

// Division rounding towards minus infinity (d > 0).
int64_t FloorDiv(int64_t n, int64_t d) {
  // Plain division rounds towards zero: -1 / 4 would give 0, the first pixel inside, while this
  // gives -((1 + 3) / 4) = -1.
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

int32_t Clamped(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

TScreenFit FitToScreen(TDisplayPoint screen, TDisplayPoint game) {
  screen = {std::max(screen.x, 1), std::max(screen.y, 1)};
  game = {std::max(game.x, 1), std::max(game.y, 1)};
  TScreenFit fit;
  // Either quotient is 0 when the game exceeds that side, which selects shrinking. A 2560x1440
  // screen and an 800x600 game give min(3, 2) = 2 and a 1280x720 picture.
  fit.scale = std::min(screen.x / game.x, screen.y / game.y);
  int32_t width = 0, height = 0;
  if (fit.scale >= 1) {
    fit.picture = {screen.x / fit.scale, screen.y / fit.scale};
    width = fit.picture.x * fit.scale;
    height = fit.picture.y * fit.scale;
  } else {
    fit.picture = game;
    // The side that meets the screen's edge first takes all of it.
    if (int64_t{screen.x} * game.y <= int64_t{screen.y} * game.x) {
      width = screen.x;
      height = static_cast<int32_t>(std::max<int64_t>(1, int64_t{game.y} * screen.x / game.x));
    } else {
      height = screen.y;
      width = static_cast<int32_t>(std::max<int64_t>(1, int64_t{game.x} * screen.y / game.y));
    }
  }
  fit.onScreen = {(screen.x - width) / 2, (screen.y - height) / 2, width, height};
  return fit;
}

TDisplayPoint AreaToPicture(const TDisplayArea& area, TDisplayPoint picture, int32_t x, int32_t y) {
  if (area.width < 1 || area.height < 1) return {0, 0};
  return {Clamped(FloorDiv((int64_t{x} - area.left) * picture.x, area.width)),
          Clamped(FloorDiv((int64_t{y} - area.top) * picture.y, area.height))};
}

TDisplayPoint PictureToArea(const TDisplayArea& area, TDisplayPoint picture, int32_t x, int32_t y) {
  if (picture.x < 1 || picture.y < 1) return {area.left, area.top};
  // The first screen pixel whose picture pixel is (x, y).
  auto first = [](int64_t p, int64_t pictureSide, int64_t areaSide) {
    // Negating twice rounds up: with 3 picture pixels on 10 screen pixels, pixel 1 starts at 4,
    // since 3 * 3 / 10 is still 0.
    return -FloorDiv(-p * areaSide, pictureSide);
  };
  return {Clamped(area.left + first(x, picture.x, area.width)),
          Clamped(area.top + first(y, picture.y, area.height))};
}

}  // namespace lumov
