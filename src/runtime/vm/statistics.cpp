/*
 * Joins gCounters fields and the results of two installed callbacks into one text, reading them
 * afresh on each call.
 */
#include "runtime/vm/statistics.h"

#include "runtime/vm/counters.h"

namespace lumov {
namespace {

TStatisticsSources sources;

int64_t Count(int64_t (*source)()) {
  return source ? source() : 0;
}

}  // namespace

void SetStatisticsSources(const TStatisticsSources& s) {
  // Replaces both callbacks together; a null member drops an earlier one.
  sources = s;
}

std::string StatisticsLine() {
  const TRuntimeCounters& c = gCounters;
  // Pool blocks FreePool hands to the ghost class stay counted here.
  std::string line = "// GC=" + std::to_string(c.zeroBlocks);
  line += " gar=" + std::to_string(Count(sources.liveTokens));
  line += " resgar=" + std::to_string(Count(sources.liveResultNodes));
  line += " stk=" + std::to_string(c.liveStacks);
  line += " prc=" + std::to_string(c.liveProcesses);
  // Two processes, 5 of 8 cells: "prc=2list=5/8// tfstr=".
  line += "list=" + std::to_string(c.liveElementCells);
  line += "/" + std::to_string(c.elementCellsAllocated);
  line += "// tfstr=" + std::to_string(c.liveStrings);
  line += " func=" + std::to_string(c.liveFunctions);
  return line;
}

}  // namespace lumov
