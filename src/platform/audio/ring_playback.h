// Reading the looping ring as a device plays it: shared by every backend so
// that all of them count positions and stop after the last turn alike.
#pragma once

#include <cstdint>

namespace lumov {

// Copies count samples that a device at play position `position` plays next
// from ring[0 .. ringLength) into out. Once position reaches
// ringLength × loopCount the ring has played out and the rest is silence.
// Returns how many samples were actually played (the position's advance).
int64_t PlayRingSamples(const int16_t* ring, int32_t ringLength, uint32_t loopCount,
                        int64_t position, int16_t* out, int64_t count);

}  // namespace lumov
