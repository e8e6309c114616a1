// The memory statistics line: the live counts of the run-time's blocks,
// processes, element cells, strings and methods, and of the front end's
// tokens and parse-result nodes, as one line of text. The frame loop shows it
// in the debugger window's caption.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/vm/counters.h"

namespace lumov {

// "// GC=" blocks " gar=" tokens " resgar=" nodes " stk=" stacks " prc="
// processes "list=" live cells "/" allocated cells "// tfstr=" strings
// " func=" methods. There is no blank before "list=" nor before "// tfstr=".
std::string StatisticsLine(const TRuntimeCounters& counters, int64_t liveTokens,
                           int64_t liveResultNodes);
// The line of the counts as they stand.
std::string StatisticsLine();

}  // namespace lumov
