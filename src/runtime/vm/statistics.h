// The memory statistics line: the live counts of the run-time's blocks,
// processes, element cells, strings and methods, and of the front end's
// tokens and parse-result nodes, as one line of text. The frame loop shows it
// in the debugger window's caption.
#pragma once

#include <cstdint>
#include <string>

namespace lumov {

// The front end sits above the run-time, so it hands its counts in through
// these (installed at start-up); unset counts read 0.
struct TStatisticsSources {
  int64_t (*liveTokens)() = nullptr;
  int64_t (*liveResultNodes)() = nullptr;
};
void SetStatisticsSources(const TStatisticsSources& sources);

// "// GC=" blocks " gar=" tokens " resgar=" nodes " stk=" stacks " prc="
// processes "list=" live cells "/" allocated cells "// tfstr=" strings
// " func=" methods. There is no blank before "list=" nor before "// tfstr=".
std::string StatisticsLine();

}  // namespace lumov
