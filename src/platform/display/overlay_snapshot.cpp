/*
 * Answers two questions about ImGui draw data: which pixel rows it may touch, and whether it
 * equals the data of the previous call. MarkOverlayRows prefers marking too many rows to missing
 * one. TakeAndCompare writes the data out as bytes into scratch_, compares them with bytes_ and
 * swaps the two, so each call becomes the reference for the next.
 */
#include "platform/display/overlay_snapshot.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace lumov {
namespace {

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  // An empty ImVector may have a null Data pointer, which is not worth passing to insert.
  if (size == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

template <typename T>
void AppendValue(std::vector<uint8_t>& out, const T& value) {
  Append(out, &value, sizeof value);
}

}  // namespace

void MarkOverlayRows(const ImDrawData* data, int32_t top, int32_t left, int32_t right,
                     std::vector<uint8_t>& rows) {
  // Cleared first, so that null data leaves no row marked.
  std::fill(rows.begin(), rows.end(), 0);
  if (!data || rows.empty()) return;
  // rows[0] stands for window row top: with top 20 and 600 entries the vector covers rows 20 to
  // 619.
  const int32_t bottom = top + static_cast<int32_t>(rows.size());
  auto reach = [&](float from, float to) {
    // A pixel more on either side: the edges of a triangle may touch the
    // pixel beyond its bounds.
    const int32_t first = static_cast<int32_t>(std::floor(std::max(from, -1e9f))) - 1;
    // The end is exclusive: bounds of 10.2 to 14.5 give first 9 and last 16, which marks rows 9 to
    // 15.
    const int32_t last = static_cast<int32_t>(std::ceil(std::min(to, 1e9f))) + 1;
    for (int32_t y = std::max(first, top); y < std::min(last, bottom); ++y) rows[y - top] = 1;
  };
  const ImVec2 origin = data->DisplayPos;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        // What a callback draws cannot be told from the data, so every row counts as touched.
        std::fill(rows.begin(), rows.end(), 1);
        return;
      }
      if (cmd.ElemCount == 0) continue;
      // The triangles' bounds within the clip rectangle (a window's
      // background is clipped to the whole screen, but drawn in its frame).
      float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
      const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
      const int vertexCount = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
        const unsigned int index = list->IdxBuffer.Data[cmd.IdxOffset + i];
        // Such an index has no vertex to take bounds from, so all rows are marked.
        if (index >= static_cast<unsigned int>(vertexCount)) {
          std::fill(rows.begin(), rows.end(), 1);
          return;
        }
        const ImVec2 p = vertices[index].pos;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
      // Vertices and clip rectangle share the same coordinates, so they are intersected before the
      // origin is taken off. Triangles from x 0 to 500 under a clip of 100 to 300 count as 100 to
      // 300.
      x0 = std::max(x0, cmd.ClipRect.x) - origin.x;
      y0 = std::max(y0, cmd.ClipRect.y) - origin.y;
      x1 = std::min(x1, cmd.ClipRect.z) - origin.x;
      y1 = std::min(y1, cmd.ClipRect.w) - origin.y;
      // Commands wholly beside the columns from left to right mark nothing; the extra pixel
      // matches the margin in reach.
      if (x0 - 1 < static_cast<float>(right) && x1 + 1 > static_cast<float>(left)) reach(y0, y1);
    }
  }
}

bool TOverlaySnapshot::TakeAndCompare(const ImDrawData* data, const void* fixedTexture) {
  // Everything a draw of the overlay reads: where it lies, and per list the
  // vertices, the indices and the commands (clip, texture, ranges).
  scratch_.clear();
  bool comparable = true;
  if (data) {
    AppendValue(scratch_, data->DisplayPos);
    AppendValue(scratch_, data->DisplaySize);
    AppendValue(scratch_, data->CmdListsCount);
    for (int n = 0; n < data->CmdListsCount; ++n) {
      const ImDrawList* list = data->CmdLists[n];
      // Each length goes before its data, so that different lists cannot run together into the
      // same bytes.
      AppendValue(scratch_, list->VtxBuffer.Size);
      Append(scratch_, list->VtxBuffer.Data, sizeof(ImDrawVert) * list->VtxBuffer.Size);
      AppendValue(scratch_, list->IdxBuffer.Size);
      Append(scratch_, list->IdxBuffer.Data, sizeof(ImDrawIdx) * list->IdxBuffer.Size);
      AppendValue(scratch_, list->CmdBuffer.Size);
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        // The bytes hold a texture's id but not its pixels, and a callback's address but not what
        // it draws. Either could change unseen, so such data never counts as the same.
        if (cmd.UserCallback || cmd.TextureId != fixedTexture) comparable = false;
        // Fields are written one by one because padding bytes in a whole ImDrawCmd could differ
        // between equal commands.
        AppendValue(scratch_, cmd.ClipRect);
        AppendValue(scratch_, cmd.TextureId);
        AppendValue(scratch_, cmd.VtxOffset);
        AppendValue(scratch_, cmd.IdxOffset);
        AppendValue(scratch_, cmd.ElemCount);
        AppendValue(scratch_, cmd.UserCallback);
        AppendValue(scratch_, cmd.UserCallbackData);
      }
    }
  }
  // Null data leaves scratch_ empty, so two null calls in a row compare as the same.
  const bool same = comparable && valid_ && scratch_ == bytes_;
  // The old bytes become the next scratch buffer, whose storage is reused.
  bytes_.swap(scratch_);
  valid_ = true;
  return same;
}

}  // namespace lumov
