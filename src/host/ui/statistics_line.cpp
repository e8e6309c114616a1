/*
 * Formats the run-time's and the front end's live counts into one caption line; the overload
 * without arguments reads the current counts and hands them to the one that formats.
 */
#include "host/ui/statistics_line.h"

#include "frontend/lexer.h"
#include "frontend/result_list.h"

namespace lumov {

std::string StatisticsLine(const TRuntimeCounters& c, int64_t liveTokens, int64_t liveResultNodes) {
  std::string line = "// GC=" + std::to_string(c.zeroBlocks);
  line += " gar=" + std::to_string(liveTokens);
  line += " resgar=" + std::to_string(liveResultNodes);
  line += " stk=" + std::to_string(c.liveStacks);
  line += " prc=" + std::to_string(c.liveProcesses);
  // With 3 processes and 20 of 64 cells live this gives "prc=3list=20/64".
  line += "list=" + std::to_string(c.liveElementCells);
  line += "/" + std::to_string(c.elementCellsAllocated);
  line += "// tfstr=" + std::to_string(c.liveStrings);
  line += " func=" + std::to_string(c.liveFunctions);
  return line;
}

std::string StatisticsLine() {
  return StatisticsLine(Counters(), LiveTokenCount(), LiveResultListCount());
}

}  // namespace lumov
