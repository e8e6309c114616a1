// Two frames with the same scene key draw the same picture; any change that
// shows changes the key, and what cannot be told has none.
#include "graphics/scene_key.h"

#include <gtest/gtest.h>

namespace lumov::testing {
namespace {

// Builds six sprites of different kinds. Variant 0 is the base; variants 1 to 6 each change one
// value: mirroring, angle, horizontal scale, text, line end or a polygon point. The rectangle
// stays the same throughout.
void Scene(TSpriteList& list, int variant) {
  list.Append(std::make_unique<TRectSprite>(0, 0, 0, 100, 20, 0x102030, 5));
  list.Append(std::make_unique<TGrpSprite>(0, 40, 50, 1, 3, variant == 1));
  auto d = std::make_unique<TDxGrpSprite>(0, 60, 70, 0, 2, false);
  d->angle = variant == 2 ? 91 : 90;
  d->scaleX = variant == 3 ? 1.5L : 1.25L;
  list.Append(std::move(d));
  list.Append(
      std::make_unique<TTxtSprite>(0, 8, 8, 0, variant == 4 ? "Score 1" : "Score 0", 0xFFFFFF, 12));
  list.Append(std::make_unique<TLineSprite>(0, 1, 2, 3, variant == 5 ? 5 : 4, 0xFF, 0));
  list.Append(std::make_unique<TPolygonSprite>(
      0, 0, 0, std::vector<TPoint>{{0, 0}, {10, variant == 6 ? 11 : 10}, {0, 10}}, 7, 0));
}

TEST(SceneKey, EqualScenesShareAKeyAndEveryChangeMakesAnother) {
  TSpriteList base, again;
  Scene(base, 0);
  Scene(again, 0);
  std::string a, b;
  ASSERT_TRUE(SceneKey(base, a));
  ASSERT_TRUE(SceneKey(again, b));
  EXPECT_EQ(a, b);
  // Comparing with the base shows that each of these values enters the key; a value left out would
  // let two different pictures pass as the same.
  for (int variant = 1; variant <= 6; ++variant) {
    TSpriteList changed;
    Scene(changed, variant);
    std::string c;
    ASSERT_TRUE(SceneKey(changed, c));
    EXPECT_NE(a, c) << "variant " << variant;
  }
  // A line and a rectangle over the same corners differ.
  TSpriteList line, rect;
  // Both sprites get identical numbers, so the key has to record the kind of sprite as well.
  line.Append(std::make_unique<TLineSprite>(0, 1, 2, 3, 4, 5, 0));
  rect.Append(std::make_unique<TRectSprite>(0, 1, 2, 3, 4, 5, 0));
  std::string l, r;
  ASSERT_TRUE(SceneKey(line, l));
  ASSERT_TRUE(SceneKey(rect, r));
  EXPECT_NE(l, r);
}

TEST(SceneKey, APanelOnScreenOrAVeryLongListHasNoKey) {
  // Declared before the list, so the surface outlives the sprite that is given its raw pointer.
  auto panel = TSurface::Create(8, 8);
  TSpriteList withPanel;
  withPanel.Append(std::make_unique<TMapSprite>(0, panel.get(), 8, 8, 0));
  std::string key;
  EXPECT_FALSE(SceneKey(withPanel, key));
  TSpriteList crowd;
  // The <= makes one sprite more than the limit, the smallest list that must be refused.
  for (size_t i = 0; i <= kKeyedSpritesAtMost; ++i) {
    crowd.Append(std::make_unique<TRectSprite>(0, 0, 0, 1, 1, 0, 0));
  }
  EXPECT_FALSE(SceneKey(crowd, key));
}

}  // namespace
}  // namespace lumov::testing
