#include "runtime/lib/random_generator.h"

#include <cmath>

namespace lumov {
namespace {

// A state whose low bits are mostly zero (set by hand, e.g. from a display
// number) can cycle through a few large draws only; after this many rejected
// draws in a row the last one is reduced modulo n, so rnd(n) always ends.
constexpr int kMaxRejections = 4096;

}  // namespace

int32_t TRandomGenerator::Below(int32_t n) {
  if (n <= 0) return 0;
  uint32_t un = static_cast<uint32_t>(n);
  // For n above 2^30 every draw is already below n.
  uint32_t c = kRandomRange / un;
  if (c == 0) c = 1;
  uint32_t draw = 0;
  for (int tries = 0; tries < kMaxRejections; ++tries) {
    draw = Draw();
    uint32_t q = draw / c;
    if (q < un) return static_cast<int32_t>(q);
  }
  return static_cast<int32_t>(draw % un);
}

float TRandomGenerator::Unit() {
  float f = static_cast<float>(static_cast<double>(Draw()) / kRandomRange);
  // The draws just below 2^30 round up to 1 in single precision; keep the
  // result inside [0, 1).
  return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

TRandomGenerator& SharedRandom() {
  return KernelPart<TRandomGenerator>();
}

}  // namespace lumov
