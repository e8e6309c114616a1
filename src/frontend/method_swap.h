// Live edit: a class's new source takes effect while the game runs, without
// a restart, when the change keeps the class's shape. The new source is
// compiled into a scratch class of the same name; when its fields are the
// same, in the same order, and its methods the same names in the same slots,
// the running class's methods take the new code (their parameters and
// locals too) and its main program is replaced. Objects keep their field
// values; a call made from then on runs the new code, and a method already
// running finishes in the code it started in (that code is kept).
#pragma once

#include <string>

namespace lumov {

class TRTTI;

enum class TSwapResult {
  kSwapped,  // the class runs the new code
  kRestart,  // the change cannot be made in place (reason says why)
  kFailed,   // the source does not compile (reported when report is on)
};

struct TSwapOutcome {
  TSwapResult result = TSwapResult::kFailed;
  std::string reason;  // with kRestart: what changed, as a person reads it
};

TSwapOutcome SwapMethods(TRTTI& cls, const std::string& source, bool report);

}  // namespace lumov
