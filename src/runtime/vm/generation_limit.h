// The bound on the page's generation (its construction program, generators'
// constructors and onGenerate): these run to their end within one frame, so
// a loop that never ends would hold the player for good. Past the bound the
// process is ended with an error at its place, the frame ends, and the player
// goes on (its window closes, --frames ends the run).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/scope_guard.h"
#include "runtime/vm/process.h"

namespace lumov {

// Slices of kUnlimitedSteps instructions: far more than any generation a game
// means, which a loop passes in well under a second.
constexpr int32_t kGenerationSlices = 2000;

// "The page's generation did not end within N instructions (an endless loop?)
// and was cut."
std::string GenerationCutText(int64_t instructions);

// Bounds every RunToEnd while it lives.
class [[nodiscard]] TGenerationBound {
 public:
  TGenerationBound() : limit_(RunState().runToEndSliceLimit, kGenerationSlices) {}

 private:
  TScopedValue<int32_t> limit_;
};

}  // namespace lumov
