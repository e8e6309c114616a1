#include "platform/display/overlay_snapshot.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace lumov {
namespace {

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

template <typename T>
void AppendValue(std::vector<uint8_t>& out, const T& value) {
  Append(out, &value, sizeof value);
}

}  // namespace

TRowSpan OverlayRows(const ImDrawData* data, TRowSpan rows, int32_t left, int32_t right) {
  TRowSpan reached{rows.last, rows.first};
  if (!data) return {};
  const ImVec2 origin = data->DisplayPos;
  auto reach = [&](float top, float bottom) {
    // A pixel more on either side: the edges of a triangle may touch the
    // pixel beyond its bounds.
    const auto first = static_cast<int32_t>(std::floor(std::max(top, -1e9f))) - 1;
    const auto last = static_cast<int32_t>(std::ceil(std::min(bottom, 1e9f))) + 1;
    reached.first = std::max(std::min(reached.first, first), rows.first);
    reached.last = std::min(std::max(reached.last, last), rows.last);
  };
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) return rows;
      if (cmd.ElemCount == 0) continue;
      // The triangles' bounds within the clip rectangle (a window's
      // background is clipped to the whole screen, but drawn in its frame).
      float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
      const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
      const int vertexCount = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
        const unsigned int index = list->IdxBuffer.Data[cmd.IdxOffset + i];
        if (index >= static_cast<unsigned int>(vertexCount)) return rows;
        const ImVec2 p = vertices[index].pos;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
      x0 = std::max(x0, cmd.ClipRect.x) - origin.x;
      y0 = std::max(y0, cmd.ClipRect.y) - origin.y;
      x1 = std::min(x1, cmd.ClipRect.z) - origin.x;
      y1 = std::min(y1, cmd.ClipRect.w) - origin.y;
      if (x0 - 1 < static_cast<float>(right) && x1 + 1 > static_cast<float>(left) &&
          y0 - 1 < static_cast<float>(rows.last) && y1 + 1 > static_cast<float>(rows.first)) {
        reach(y0, y1);
      }
    }
  }
  if (reached.first >= reached.last) return {};
  return reached;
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
      AppendValue(scratch_, list->VtxBuffer.Size);
      Append(scratch_, list->VtxBuffer.Data, sizeof(ImDrawVert) * list->VtxBuffer.Size);
      AppendValue(scratch_, list->IdxBuffer.Size);
      Append(scratch_, list->IdxBuffer.Data, sizeof(ImDrawIdx) * list->IdxBuffer.Size);
      AppendValue(scratch_, list->CmdBuffer.Size);
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback || cmd.TextureId != fixedTexture) comparable = false;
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
  const bool same = comparable && valid_ && scratch_ == bytes_;
  bytes_.swap(scratch_);
  valid_ = true;
  return same;
}

}  // namespace lumov
