// Key state by Windows virtual-key code, the codes scripts poll with getkey:
// letters and digits are their upper-case ASCII codes, 0x25..0x28 the arrow
// keys, 0x70.. the function keys, 1, 2 and 4 the left, right and middle mouse
// buttons.
#pragma once

#include <cstdint>

namespace lumov {

// Whether the key is held now, from SDL2's keyboard and mouse state (which the
// host keeps current by pumping SDL's events). Codes no key answers to, and
// every code before the host has started SDL's video, read as up.
bool SdlVirtualKeyDown(int32_t virtualKey);

}  // namespace lumov
