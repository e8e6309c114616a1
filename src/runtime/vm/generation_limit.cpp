/*
 * Builds the error text for RunToEnd, which passes slice limit times slice length.
 */
#include "runtime/vm/generation_limit.h"

namespace lumov {

std::string GenerationCutText(int64_t instructions) {
  return "The page's generation did not end within " + std::to_string(instructions) +
         " instructions (an endless loop?) and was cut.";
}

}  // namespace lumov
