// Dear ImGui's triangles drawn with an SDL_Renderer (any renderer, the
// software one included): the font atlas becomes a texture, each draw
// command becomes one clipped geometry call.
#pragma once

struct ImDrawData;
struct SDL_Renderer;
struct SDL_Texture;

namespace lumov {

// Makes a texture of the current context's font atlas and hands it to the
// atlas as its texture id; nullptr when the renderer cannot make one.
SDL_Texture* CreateImGuiFontTexture(SDL_Renderer* renderer);
// Draws the draw data on the renderer's target; the clip rectangle the
// renderer had is restored afterwards.
void RenderImGuiDrawData(SDL_Renderer* renderer, ImDrawData* data);

}  // namespace lumov
