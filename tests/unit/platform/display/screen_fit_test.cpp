// How a full-screen game fits the screen, and screen positions mapped back
// to picture pixels.
#include "platform/display/screen_fit.h"

#include <gtest/gtest.h>

namespace lumov {
namespace {

TEST(ScreenFit, TheLargestWholeScaleThatFitsOrTheGameShrunkKeepingItsAspect) {
  struct TCase {
    TDisplayPoint screen, game;
    TScreenFit fit;
  } cases[] = {
      // 2x: 1280 x 960 of the 1920 x 1080 screen, the picture 960 x 540.
      {{1920, 1080}, {640, 480}, {2, {960, 540}, {0, 0, 1920, 1080}}},
      {{1024, 768}, {640, 480}, {1, {1024, 768}, {0, 0, 1024, 768}}},
      {{800, 600}, {800, 600}, {1, {800, 600}, {0, 0, 800, 600}}},
      {{3840, 2160}, {320, 240}, {9, {426, 240}, {3, 0, 3834, 2160}}},
      // What the division leaves over is split around the picture.
      {{1280, 800}, {160, 120}, {6, {213, 133}, {1, 1, 1278, 798}}},
      // Larger than the screen: the width meets the edge first ...
      {{640, 480}, {800, 600}, {0, {800, 600}, {0, 0, 640, 480}}},
      {{640, 480}, {1000, 500}, {0, {1000, 500}, {0, 80, 640, 320}}},
      // ... or the height.
      {{1280, 720}, {1024, 768}, {0, {1024, 768}, {160, 0, 960, 720}}},
      // A game of no size counts as one pixel; so does a screen.
      {{300, 200}, {0, -5}, {200, {1, 1}, {50, 0, 200, 200}}},
      {{0, 0}, {2, 2}, {0, {2, 2}, {0, 0, 1, 1}}},
  };
  for (const TCase& c : cases) {
    TScreenFit fit = FitToScreen(c.screen, c.game);
    EXPECT_EQ(fit.scale, c.fit.scale) << c.game.x << "x" << c.game.y;
    EXPECT_EQ(fit.picture, c.fit.picture) << c.game.x << "x" << c.game.y;
    EXPECT_EQ(fit.onScreen, c.fit.onScreen) << c.game.x << "x" << c.game.y;
  }
}

TEST(ScreenFit, ScreenPositionsMapToThePicturePixelUnderThem) {
  // 2x with the picture 2 pixels in: screen 2 and 3 are picture 0.
  TDisplayArea area{2, 4, 20, 10};
  TDisplayPoint picture{10, 5};
  EXPECT_EQ(AreaToPicture(area, picture, 2, 4), (TDisplayPoint{0, 0}));
  EXPECT_EQ(AreaToPicture(area, picture, 3, 5), (TDisplayPoint{0, 0}));
  EXPECT_EQ(AreaToPicture(area, picture, 4, 6), (TDisplayPoint{1, 1}));
  EXPECT_EQ(AreaToPicture(area, picture, 21, 13), (TDisplayPoint{9, 4}));
  // Outside: beyond the edges, rounded away from the picture.
  EXPECT_EQ(AreaToPicture(area, picture, 1, 3), (TDisplayPoint{-1, -1}));
  EXPECT_EQ(AreaToPicture(area, picture, 0, 0), (TDisplayPoint{-1, -2}));
  EXPECT_EQ(AreaToPicture(area, picture, 22, 14), (TDisplayPoint{10, 5}));
  EXPECT_EQ(PictureToArea(area, picture, 9, 4), (TDisplayPoint{20, 12}));

  // Shrunk (1024 pixels on 960, some never shown): the picture pixel of a
  // screen pixel is the last one starting at or before it.
  TScreenFit shrunk = FitToScreen({1280, 720}, {1024, 768});
  for (int32_t x = 160; x < 1120; ++x) {
    TDisplayPoint p = AreaToPicture(shrunk.onScreen, shrunk.picture, x, 0);
    EXPECT_LE(PictureToArea(shrunk.onScreen, shrunk.picture, p.x, 0).x, x) << x;
    EXPECT_GT(PictureToArea(shrunk.onScreen, shrunk.picture, p.x + 1, 0).x, x) << x;
  }
  EXPECT_EQ(AreaToPicture(shrunk.onScreen, shrunk.picture, 160, 0), (TDisplayPoint{0, 0}));
  EXPECT_EQ(AreaToPicture(shrunk.onScreen, shrunk.picture, 1119, 719), (TDisplayPoint{1022, 766}));
  EXPECT_EQ(AreaToPicture(shrunk.onScreen, shrunk.picture, 159, 0).x, -2);
  // An empty area maps everything to the corner instead of dividing by 0.
  EXPECT_EQ(AreaToPicture({0, 0, 0, 0}, picture, 5, 5), (TDisplayPoint{0, 0}));
}

}  // namespace
}  // namespace lumov
