// The hold counters getkey reads: per virtual-key code, how many frames in a
// row a poll found the key down. A key is polled once per frame (every time
// in design mode); NewFrame starts the next frame.
#pragma once

#include <array>
#include <cstdint>

namespace lumov {

class TKeyHoldCounters {
 public:
  // The counter of key k (0..255) after polling it; down tells whether the
  // key is down now.
  template <class Down>
  int32_t Poll(int32_t k, bool everyPoll, Down down) {
    if (k < 0 || k > 255) return 0;
    TSlot& slot = slots_[static_cast<size_t>(k)];
    if (everyPoll || !slot.polled) {
      slot.hold = down(k) ? slot.hold + 1 : 0;
      slot.polled = true;
    }
    return slot.hold;
  }
  void NewFrame() {
    for (TSlot& slot : slots_) slot.polled = false;
  }

 private:
  struct TSlot {
    int32_t hold = 0;
    bool polled = false;
  };
  std::array<TSlot, 256> slots_{};
};

}  // namespace lumov
