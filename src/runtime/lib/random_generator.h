// The kernel's small pseudo-random generator: one 32-bit word of state, each
// step state := (state * kRandomMultiplier) AND $3FFFFFFF, the new state being
// the number drawn (0 ... 2^30 - 1). Scripts draw from the shared generator
// (rnd, _n_randomize); file fingerprints and the about box's display numbers
// are computed with the same constants, so they never change.
#pragma once

#include <cstdint>

#include "platform/core/kernel_context.h"

namespace lumov {

// The generator's fixed constants. The start value is also the seeding
// constant: seeding with 0 restarts the start-up sequence. Its bit 24 is set so
// that a seeded state never has its low 30 bits all zero.
inline constexpr uint32_t kRandomStartValue = 0x2B3DA1E7;
inline constexpr uint32_t kRandomSeedConstant = kRandomStartValue;
inline constexpr uint32_t kRandomMultiplier = 0x3A8F05C5;  // odd, 5 mod 8
inline constexpr uint32_t kRandomDrawMask = 0x3FFFFFFF;
inline constexpr uint32_t kRandomRange = 0x40000000;  // 2^30: draws lie below it

class TRandomGenerator {
 public:
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kRandom;
  uint32_t State() const { return state_; }
  void SetState(uint32_t state) { state_ = state; }

  // One step; answers the new state.
  uint32_t Draw() {
    state_ = (state_ * kRandomMultiplier) & kRandomDrawMask;
    return state_;
  }

  // state := (seed AND $FFFFFF) XOR the seeding constant.
  void Seed(int32_t seed) {
    state_ = (static_cast<uint32_t>(seed) & 0xFFFFFFu) ^ kRandomSeedConstant;
  }

  // An integer in 0 ... n - 1 by rejection (0 when n <= 0).
  int32_t Below(int32_t n);

  // draw / 2^30 as a single in [0, 1).
  float Unit();

 private:
  uint32_t state_ = kRandomStartValue;
};

// The process-wide generator that rnd and _n_randomize use.
TRandomGenerator& SharedRandom();

}  // namespace lumov
