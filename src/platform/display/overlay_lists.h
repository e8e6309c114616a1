// The overlay's draw lists one by one (a menu bar, a status bar, a window):
// what each draws and the window rows it may touch. An overlay of which only
// some lists changed is drawn again only in their rows; the others are put
// back from the rows kept at the last present (overlay_rows.h).
#pragma once

#include <cstdint>
#include <vector>

struct ImDrawData;

namespace lumov {

struct TOverlayList {
  std::vector<uint8_t> bytes;  // vertices, indices, commands
  int32_t top = 0;             // window rows [top, bottom) it may touch
  int32_t bottom = 0;
};

// The lists of data in order; false when one of them cannot be told (a
// callback, an index out of its list).
bool DescribeOverlayLists(const ImDrawData* data, int32_t windowHeight,
                          std::vector<TOverlayList>& lists);

// Which lists to draw again, and the rows they cover (dirty, one per window
// row): the lists that differ from before, and every list that reaches into
// rows those cover, before or now. Both vectors have the sizes of now.
void ListsToRedraw(const std::vector<TOverlayList>& before, const std::vector<TOverlayList>& now,
                   std::vector<uint8_t>& redraw, std::vector<uint8_t>& dirty);

}  // namespace lumov
