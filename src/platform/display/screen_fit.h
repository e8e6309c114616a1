// Where the picture of a full-screen game lies on the screen, and the way
// back from a screen position to a picture position.
//
// Pixels stay square. The game is shown at the largest whole scale at which
// all of it fits, and the picture is the screen divided by that scale: the
// main window centres the game on it, and what the division leaves over is
// black around it. A game larger than the screen is shrunk to fit, keeping
// its aspect; then the picture is the game itself, centred with black bands.
#pragma once

#include <cstdint>

namespace lumov {

struct TDisplayPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TDisplayPoint&, const TDisplayPoint&) = default;
};

// A rectangle by its top left corner and its size.
struct TDisplayArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const TDisplayArea&, const TDisplayArea&) = default;
};

struct TScreenFit {
  // Screen pixels per picture pixel; 0 when the game is shrunk.
  int32_t scale = 1;
  TDisplayPoint picture;  // the picture's size
  TDisplayArea onScreen;  // where the picture lies, in screen pixels
  friend bool operator==(const TScreenFit&, const TScreenFit&) = default;
};

// Sizes below 1 count as 1.
TScreenFit FitToScreen(TDisplayPoint screen, TDisplayPoint game);

// The picture pixel under a position given in the area's coordinates, for a
// picture of that size shown on the area (rounded towards the top left, also
// outside the area: a position left of or above it is negative).
TDisplayPoint AreaToPicture(const TDisplayArea& area, TDisplayPoint picture, int32_t x, int32_t y);
// The screen position of a picture pixel's top left corner.
TDisplayPoint PictureToArea(const TDisplayArea& area, TDisplayPoint picture, int32_t x, int32_t y);

}  // namespace lumov
