/*
 * Turns Dear ImGui draw data into SDL geometry calls that read ImGui's vertex and index arrays in
 * place. CreateImGuiFontTexture has to run before text is drawn: it stores the texture as the
 * atlas's id, and draw commands carry that id back to RenderImGuiDrawData. The atlas does not own
 * the texture, which must live as long as it is drawn with.
 */
#include "platform/display/imgui_sdl_renderer.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace lumov {

SDL_Texture* CreateImGuiFontTexture(SDL_Renderer* renderer) {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  if (!pixels || width <= 0 || height <= 0) return nullptr;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return nullptr;
  // The pitch is in bytes, four per RGBA pixel: a 512 pixel wide atlas has rows of 2048 bytes.
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  io.Fonts->SetTexID(static_cast<ImTextureID>(texture));
  // The texture holds the pixels now; the atlas's copies are not needed.
  io.Fonts->ClearTexData();
  return texture;
}

void RenderImGuiDrawData(SDL_Renderer* renderer, ImDrawData* data) {
  if (!data || data->CmdListsCount == 0) return;
  SDL_Rect oldClip;
  // The flag is kept beside the rectangle because SDL returns an empty rectangle when clipping is
  // off, which alone does not tell the two states apart.
  bool hadClip = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
  SDL_RenderGetClipRect(renderer, &oldClip);
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  ImVec2 origin = data->DisplayPos;

  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value and not a real function, so it must
        // not be called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      float left = std::max(cmd.ClipRect.x - origin.x, 0.0f);
      float top = std::max(cmd.ClipRect.y - origin.y, 0.0f);
      float right = std::min(cmd.ClipRect.z - origin.x, static_cast<float>(outputWidth));
      float bottom = std::min(cmd.ClipRect.w - origin.y, static_cast<float>(outputHeight));
      if (right <= left || bottom <= top) continue;
      // The corner is cut to whole pixels and the size rounded up: left 10.4 and right 20.6 give x
      // 10 and width 11.
      SDL_Rect clip{static_cast<int>(left), static_cast<int>(top),
                    static_cast<int>(std::ceil(right - left)),
                    static_cast<int>(std::ceil(bottom - top))};
      SDL_RenderSetClipRect(renderer, &clip);

      // ImDrawVert holds the position, the texture position and a colour
      // whose bytes are red, green, blue, alpha: SDL reads all three through
      // strides over the same array.
      const ImDrawVert* first = list->VtxBuffer.Data + cmd.VtxOffset;
      const char* base = reinterpret_cast<const char*>(first);
      const auto* xy = reinterpret_cast<const float*>(base + offsetof(ImDrawVert, pos));
      const auto* uv = reinterpret_cast<const float*>(base + offsetof(ImDrawVert, uv));
      const auto* color = reinterpret_cast<const SDL_Color*>(base + offsetof(ImDrawVert, col));
      // Indices count from VtxOffset, so only the vertices after it are passed on: 1000 vertices
      // with an offset of 600 leave 400.
      int vertexCount = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), xy,
                            sizeof(ImDrawVert), color, sizeof(ImDrawVert), uv, sizeof(ImDrawVert),
                            vertexCount, list->IdxBuffer.Data + cmd.IdxOffset,
                            static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // A null rectangle switches clipping off again.
  SDL_RenderSetClipRect(renderer, hadClip ? &oldClip : nullptr);
}

}  // namespace lumov
