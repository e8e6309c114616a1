// Which of the overlay's lists are drawn again: the changed ones and every
// list that reaches into their rows, before or now.
#include "platform/display/overlay_lists.h"

#include <gtest/gtest.h>

namespace lumov {
namespace {

TOverlayList List(uint8_t content, int32_t top, int32_t bottom) {
  TOverlayList list;
  list.bytes = {content};
  list.top = top;
  list.bottom = bottom;
  return list;
}

TEST(OverlayLists, OnlyWhatChangedAndWhatSharesItsRowsIsDrawnAgain) {
  // A menu bar at the top, a window over it, a status bar at the bottom.
  const std::vector<TOverlayList> before = {List(1, 0, 22), List(2, 10, 40), List(3, 578, 600)};
  struct Case {
    std::vector<TOverlayList> now;
    std::vector<uint8_t> redraw;
  };
  const Case cases[] = {
      {before, {0, 0, 0}},
      // The status bar's text changed: only it.
      {{List(1, 0, 22), List(2, 10, 40), List(9, 578, 600)}, {0, 0, 1}},
      // The menu bar changed: the window over it too.
      {{List(9, 0, 22), List(2, 10, 40), List(3, 578, 600)}, {1, 1, 0}},
      // The window moved down: its old rows take the menu bar along.
      {{List(1, 0, 22), List(2, 300, 330), List(3, 578, 600)}, {1, 1, 0}},
      // A list more: drawn, and whatever shares its rows.
      {{List(1, 0, 22), List(2, 10, 40), List(3, 578, 600), List(4, 590, 595)}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> redraw, dirty(600, 0);
    ListsToRedraw(before, c.now, redraw, dirty);
    EXPECT_EQ(redraw, c.redraw);
    for (size_t i = 0; i < c.now.size(); ++i) {
      if (!redraw[i]) continue;
      for (int32_t y = c.now[i].top; y < c.now[i].bottom; ++y) EXPECT_TRUE(dirty[y]) << y;
    }
  }
  // A list gone: its rows are drawn again with whoever reaches into them.
  std::vector<uint8_t> redraw, dirty(600, 0);
  ListsToRedraw(before, {List(1, 0, 22), List(2, 10, 40)}, redraw, dirty);
  EXPECT_EQ(redraw, (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(dirty[590]);
  EXPECT_FALSE(dirty[5]);
}

}  // namespace
}  // namespace lumov
