// Copying pictures between surfaces. Every blit clips to both surfaces: parts
// of the source rectangle outside the source surface, and parts of the
// destination outside the target, are simply not drawn.
#pragma once

#include <cstdint>

#include "render/surface.h"

namespace lumov {

constexpr uint32_t kBlitKeyed = 1;   // pixels equal to the source's colour key are not drawn
constexpr uint32_t kBlitMirror = 2;  // the picture is drawn mirrored left to right

// srcRect of src drawn unscaled with its top left at (dx, dy).
void Blit(TSurface& dst, int32_t dx, int32_t dy, const TSurface& src, TRect srcRect,
          uint32_t flags);

// As Blit, with key in place of the source's colour key.
void Blit(TSurface& dst, int32_t dx, int32_t dy, const TSurface& src, TRect srcRect, uint32_t flags,
          uint32_t key);

// As Blit, blended with alpha (0 leaves the target, 255 is opaque).
void BlitAlpha(TSurface& dst, int32_t dx, int32_t dy, const TSurface& src, TRect srcRect,
               int32_t alpha, uint32_t flags);

void BlitAlpha(TSurface& dst, int32_t dx, int32_t dy, const TSurface& src, TRect srcRect,
               int32_t alpha, uint32_t flags, uint32_t key);

// srcRect of src stretched onto dstRect (nearest pixel).
void BlitStretched(TSurface& dst, TRect dstRect, const TSurface& src, TRect srcRect,
                   uint32_t flags);

// srcRect of src scaled to |drawWidth| x |drawHeight| (a negative width mirrors
// left to right, a negative height top to bottom), turned by angle 256ths of a
// full turn (clockwise on screen) about its centre, and blended with alpha.
// Unturned, the drawn rectangle has its top left at
// (cx - |drawWidth| / 2, cy - |drawHeight| / 2), as an unscaled sprite would.
void BlitRotated(TSurface& dst, int32_t cx, int32_t cy, const TSurface& src, TRect srcRect,
                 int32_t drawWidth, int32_t drawHeight, int32_t angle, int32_t alpha,
                 uint32_t flags);

// As BlitRotated, with key in place of the source's colour key.
void BlitRotated(TSurface& dst, int32_t cx, int32_t cy, const TSurface& src, TRect srcRect,
                 int32_t drawWidth, int32_t drawHeight, int32_t angle, int32_t alpha,
                 uint32_t flags, uint32_t key);

// One channel-wise blend, exactly rounded: (s * a + d * (255 - a)) / 255.
inline uint32_t BlendPixel(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t na = 255 - a;
  uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * na + 0x800080;
  uint32_t g = (s & 0x00FF00) * a + (d & 0x00FF00) * na + 0x008000;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
  return rb | g;
}

}  // namespace lumov
