// What a drawn frame is made of, as bytes: the draw list's sprites in order
// and what they draw from. Two frames with the same key on the same target
// state draw the same picture, so the second need not be drawn at all.
#pragma once

#include <string>

#include "graphics/sprite_list.h"

namespace lumov {

// From this many sprites on a list is not keyed: it is cheaper to draw.
inline constexpr size_t kKeyedSpritesAtMost = 4096;

// The key of the list as it will be drawn (the pattern pictures it may use
// included); false when the list cannot be keyed (too long, or a sprite
// that cannot tell).
bool SceneKey(const TSpriteList& list, std::string& key);

}  // namespace lumov
