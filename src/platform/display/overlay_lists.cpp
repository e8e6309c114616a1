/*
 * Reduces each draw list of an overlay to a byte copy of what it draws and a span of window rows,
 * then works out from two such descriptions which lists must be drawn again. DescribeOverlayLists
 * makes the descriptions; ListsToRedraw compares them by position and spreads the redraw through a
 * shared row mask until it reaches no further list. Spans are half open, so an empty one marks and
 * reaches nothing.
 */
#include "platform/display/overlay_lists.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace lumov {
namespace {

template <typename T>
void Append(std::vector<uint8_t>& out, const T* data, size_t count) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + sizeof(T) * count);
}

void MarkRows(std::vector<uint8_t>& dirty, int32_t top, int32_t bottom) {
  const int32_t h = static_cast<int32_t>(dirty.size());
  for (int32_t y = std::max(top, 0); y < std::min(bottom, h); ++y)
    dirty[static_cast<size_t>(y)] = 1;
}

bool Reaches(const std::vector<uint8_t>& dirty, int32_t top, int32_t bottom) {
  const int32_t h = static_cast<int32_t>(dirty.size());
  for (int32_t y = std::max(top, 0); y < std::min(bottom, h); ++y) {
    if (dirty[static_cast<size_t>(y)]) return true;
  }
  return false;
}

}  // namespace

bool DescribeOverlayLists(const ImDrawData* data, int32_t windowHeight,
                          std::vector<TOverlayList>& lists) {
  lists.clear();
  if (!data) return true;
  const ImVec2 origin = data->DisplayPos;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    TOverlayList out;
    Append(out.bytes, list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size));
    Append(out.bytes, list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size));
    float top = FLT_MAX, bottom = -FLT_MAX;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) return false;
      // The fields go in one by one, so padding and the command's other members never decide
      // whether two lists are equal.
      Append(out.bytes, &cmd.ClipRect, 1);
      Append(out.bytes, &cmd.TextureId, 1);
      Append(out.bytes, &cmd.VtxOffset, 1);
      Append(out.bytes, &cmd.IdxOffset, 1);
      Append(out.bytes, &cmd.ElemCount, 1);
      if (cmd.ElemCount == 0) continue;
      const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
      const int vertexCount = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      float y0 = FLT_MAX, y1 = -FLT_MAX;
      for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
        const unsigned int index = list->IdxBuffer.Data[cmd.IdxOffset + i];
        if (index >= static_cast<unsigned int>(vertexCount)) return false;
        y0 = std::min(y0, vertices[index].pos.y);
        y1 = std::max(y1, vertices[index].pos.y);
      }
      top = std::min(top, std::max(y0, cmd.ClipRect.y) - origin.y);
      bottom = std::max(bottom, std::min(y1, cmd.ClipRect.w) - origin.y);
    }
    // A row more on either side: a triangle's edge may touch the pixel
    // beyond its bounds.
    if (top <= bottom) {
      // The limits keep the float within int32_t before the cast. A span from 10.2 to 20.5 becomes
      // 10 - 1 = 9 and 21 + 1 = 22, so rows 9 to 21. A list that draws nothing keeps the empty
      // span 0, 0.
      out.top = static_cast<int32_t>(std::floor(std::max(top, -1e9f))) - 1;
      out.bottom = static_cast<int32_t>(std::ceil(std::min(bottom, 1e9f))) + 1;
      out.top = std::clamp(out.top, 0, windowHeight);
      out.bottom = std::clamp(out.bottom, out.top, windowHeight);
    }
    lists.push_back(std::move(out));
  }
  return true;
}

void ListsToRedraw(const std::vector<TOverlayList>& before, const std::vector<TOverlayList>& now,
                   std::vector<uint8_t>& redraw, std::vector<uint8_t>& dirty) {
  redraw.assign(now.size(), 0);
  for (size_t i = 0; i < now.size(); ++i) {
    if (i < before.size() && before[i].bytes == now[i].bytes && before[i].top == now[i].top &&
        before[i].bottom == now[i].bottom) {
      continue;
    }
    redraw[i] = 1;
    MarkRows(dirty, now[i].top, now[i].bottom);
    // The old rows count too: a list that moved away uncovers them, and whatever else lies there
    // must be drawn again.
    if (i < before.size()) MarkRows(dirty, before[i].top, before[i].bottom);
  }
  for (size_t i = now.size(); i < before.size(); ++i)
    MarkRows(dirty, before[i].top, before[i].bottom);
  // A list that reaches into rows drawn again is drawn again too, in its
  // place among the others.
  for (bool grew = true; grew;) {
    // A list can dirty the rows of one already passed, hence the repeats. With spans 0-10, 20-30
    // and 8-22 and only the first changed, pass one picks the third and pass two the second. Each
    // repeat needs a newly picked list, so the loop ends.
    grew = false;
    for (size_t i = 0; i < now.size(); ++i) {
      if (redraw[i] || !Reaches(dirty, now[i].top, now[i].bottom)) continue;
      redraw[i] = 1;
      MarkRows(dirty, now[i].top, now[i].bottom);
      grew = true;
    }
  }
}

}  // namespace lumov
