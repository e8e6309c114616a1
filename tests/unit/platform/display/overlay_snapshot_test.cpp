/*
 * Checks two consumers of an ImGui frame with draw data built by hand, so no ImGui context or
 * window is needed. A TOverlay owns the lists, Rect fills them with geometry and Data wraps them
 * as ImDrawData. One test passes that to MarkOverlayRows and reduces the row flags to runs; the
 * other passes a sequence of drawings to one TOverlaySnapshot, where each expected result depends
 * on the call before it.
 */
#include "platform/display/overlay_snapshot.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <vector>

namespace lumov {
namespace {

// Draw lists made by hand: each rectangle two triangles with one command,
// clipped as given.
struct TOverlay {
  // Held by pointer so that a reference from NewList stays valid when the vector grows.
  std::vector<std::unique_ptr<ImDrawList>> lists;
  std::vector<ImDrawList*> pointers;
  ImDrawData data;

  ImDrawList& NewList() {
    lists.push_back(std::make_unique<ImDrawList>(nullptr));
    return *lists.back();
  }
  static void Rect(ImDrawList& list, ImVec4 rect, ImVec4 clip, ImTextureID texture,
                   ImU32 colour = 0xFFFFFFFF) {
    ImDrawCmd cmd;
    cmd.ClipRect = clip;
    cmd.TextureId = texture;
    // Both offsets are taken before anything is pushed. A second rectangle in the same list gets
    // IdxOffset 6 and first 4, hence indices 4, 5, 6, 4, 6, 7.
    cmd.IdxOffset = static_cast<unsigned int>(list.IdxBuffer.Size);
    cmd.ElemCount = 6;
    const auto first = static_cast<ImDrawIdx>(list.VtxBuffer.Size);
    for (ImVec2 p : {ImVec2(rect.x, rect.y), ImVec2(rect.z, rect.y), ImVec2(rect.z, rect.w),
                     ImVec2(rect.x, rect.w)}) {
      list.VtxBuffer.push_back({p, ImVec2(0, 0), colour});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) list.IdxBuffer.push_back(static_cast<ImDrawIdx>(first + i));
    list.CmdBuffer.push_back(cmd);
  }
  ImDrawData* Data() {
    // Rebuilt on each call, so lists added since the last one are included. The result points into
    // this object and is valid only while it lives.
    pointers.clear();
    for (auto& list : lists) pointers.push_back(list.get());
    data.Valid = true;
    data.CmdLists = pointers.data();
    data.CmdListsCount = static_cast<int>(pointers.size());
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = ImVec2(800, 644);
    return &data;
  }
};

void* const kFont = reinterpret_cast<void*>(0x10);
const ImVec4 kScreen(0, 0, 800, 644);

// Marked picture rows, as a list of [first, last) runs.
std::vector<std::pair<int, int>> Runs(const std::vector<uint8_t>& rows) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    if (!rows[static_cast<size_t>(y)]) continue;
    // The end of a run is exclusive, so a marked row equal to it extends the run; rows 0, 1, 598
    // and 599 give {0, 2} and {598, 600}.
    if (!runs.empty() && runs.back().second == y) {
      ++runs.back().second;
    } else {
      runs.push_back({y, y + 1});
    }
  }
  return runs;
}

// The picture of 600 rows lies at rows 21 to 620 of the window, between a
// menu bar and a status bar.
TEST(OverlayRows, OnlyTheRowsATriangleMayTouchWithinItsClipAreMarked) {
  using TRuns = std::vector<std::pair<int, int>>;
  struct TCase {
    const char* what;
    ImVec4 rect, clip;
    TRuns marked;
  };
  // The expected runs reach one row beyond the geometry: the menu bar ends at 22, which is picture
  // row 22 - 21 = 1, yet the run ends at 2; the status bar starts at 620 - 21 = 599, yet its run
  // starts at 598.
  const TCase cases[] = {
      {"the menu bar, clipped to the screen", {0, 0, 800, 22}, kScreen, {{0, 2}}},
      {"the status bar", {0, 620, 800, 644}, kScreen, {{598, 600}}},
      {"a menu over the picture", {10, 22, 120, 80}, kScreen, {{0, 60}}},
      {"triangles over the picture, clipped to the bar", {0, 0, 800, 300}, {0, 0, 800, 10}, {}},
      {"right of the picture", {805, 100, 900, 200}, {0, 0, 1000, 644}, {}},
      {"below the window", {0, 700, 800, 720}, {0, 0, 800, 800}, {}},
  };
  for (const TCase& c : cases) {
    TOverlay overlay;
    TOverlay::Rect(overlay.NewList(), c.rect, c.clip, kFont);
    // Filled with a nonzero value, so rows left untouched would show up as marked.
    std::vector<uint8_t> rows(600, 7);
    MarkOverlayRows(overlay.Data(), 21, 0, 800, rows);
    EXPECT_EQ(Runs(rows), c.marked) << c.what;
  }
  // Both bars at once: two runs, not one from the top to the bottom.
  TOverlay bars;
  TOverlay::Rect(bars.NewList(), {0, 0, 800, 22}, kScreen, kFont);
  TOverlay::Rect(bars.NewList(), {0, 620, 800, 644}, kScreen, kFont);
  std::vector<uint8_t> rows(600);
  MarkOverlayRows(bars.Data(), 21, 0, 800, rows);
  EXPECT_EQ(Runs(rows), (TRuns{{0, 2}, {598, 600}}));
  // No overlay marks nothing; a callback may draw anywhere.
  MarkOverlayRows(nullptr, 21, 0, 800, rows);
  // The rows still held both bars' marks, so this also shows that they are cleared.
  EXPECT_EQ(Runs(rows), TRuns{});
  TOverlay called;
  TOverlay::Rect(called.NewList(), {0, 0, 800, 22}, kScreen, kFont);
  called.lists[0]->CmdBuffer[0].UserCallback = [](const ImDrawList*, const ImDrawCmd*) {};
  MarkOverlayRows(called.Data(), 21, 0, 800, rows);
  EXPECT_EQ(Runs(rows), (TRuns{{0, 600}}));
}

TEST(OverlaySnapshot, TheSameDrawingComparesEqualAndAnyChangeOrOtherTextureDoesNot) {
  TOverlaySnapshot snapshot;
  // Every call builds new buffers, so equality has to come from the contents, not from addresses.
  auto bar = [](ImU32 colour, ImTextureID texture) {
    auto overlay = std::make_unique<TOverlay>();
    TOverlay::Rect(overlay->NewList(), {0, 0, 800, 22}, kScreen, texture, colour);
    return overlay;
  };
  auto white = bar(0xFFFFFFFF, kFont);
  EXPECT_FALSE(snapshot.TakeAndCompare(white->Data(), kFont)) << "nothing was held before";
  EXPECT_TRUE(snapshot.TakeAndCompare(bar(0xFFFFFFFF, kFont)->Data(), kFont));
  EXPECT_FALSE(snapshot.TakeAndCompare(bar(0xFFFFFFFE, kFont)->Data(), kFont));
  // Equal now because the failed comparison before it still stored the new colour.
  EXPECT_TRUE(snapshot.TakeAndCompare(bar(0xFFFFFFFE, kFont)->Data(), kFont));
  // A texture whose pixels may change: never the same.
  void* picture = reinterpret_cast<void*>(0x20);
  EXPECT_FALSE(snapshot.TakeAndCompare(bar(0xFFFFFFFE, picture)->Data(), kFont));
  EXPECT_FALSE(snapshot.TakeAndCompare(bar(0xFFFFFFFE, picture)->Data(), kFont));
  // No overlay after one, and again.
  EXPECT_FALSE(snapshot.TakeAndCompare(nullptr, kFont));
  EXPECT_TRUE(snapshot.TakeAndCompare(nullptr, kFont));
  snapshot.Forget();
  // Holding nothing differs from holding "no overlay": the same call returned true just before
  // Forget.
  EXPECT_FALSE(snapshot.TakeAndCompare(nullptr, kFont));
}

}  // namespace
}  // namespace lumov
