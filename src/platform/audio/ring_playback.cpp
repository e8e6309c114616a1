/*
 * Copies a block from the ring in runs that end at its edge, then pads it with silence.
 */
#include "platform/audio/ring_playback.h"

#include <algorithm>
#include <cstring>

namespace lumov {

int64_t PlayRingSamples(const int16_t* ring, int32_t ringLength, uint32_t loopCount,
                        int64_t position, int16_t* out, int64_t count) {
  if (count <= 0) return 0;
  int64_t total = ring != nullptr && ringLength > 0
                      ? static_cast<int64_t>(ringLength) * static_cast<int64_t>(loopCount)
                      : 0;
  // A ring of 100 played twice totals 200; at position 150 a request for 80 yields 50. Past the
  // end it clamps to 0.
  int64_t playable = std::clamp<int64_t>(total - position, 0, count);
  int64_t done = 0;
  while (done < playable) {
    int64_t index = (position + done) % ringLength;
    int64_t run = std::min<int64_t>(ringLength - index, playable - done);
    std::memcpy(out + done, ring + index, static_cast<size_t>(run) * sizeof(int16_t));
    done += run;
  }
  std::fill(out + playable, out + count, int16_t{0});
  return playable;
}

}  // namespace lumov
