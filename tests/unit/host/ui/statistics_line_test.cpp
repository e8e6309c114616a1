/*
 * Checks the text of StatisticsLine, first against counter records filled by hand with the two
 * garbage figures passed as arguments, then through the overload without arguments, which reads
 * the shared Counters().
 */
#include "host/ui/statistics_line.h"

#include <gtest/gtest.h>

namespace lumov {
namespace {

TEST(StatisticsLine, ShowsEveryCountWithTheFixedSeparators) {
  TRuntimeCounters c;
  c.zeroBlocks = 11;
  c.liveStacks = 3;
  c.liveProcesses = 4;
  c.liveElementCells = 5;
  c.elementCellsAllocated = 60;
  c.liveStrings = 7;
  c.liveFunctions = 8;
  EXPECT_EQ(StatisticsLine(c, 21, 22),
            "// GC=11 gar=21 resgar=22 stk=3 prc=4list=5/60// tfstr=7 func=8");
}

TEST(StatisticsLine, ACountThatWentWrongIsShownAsItIs) {
  TRuntimeCounters c;
  c.liveProcesses = -1;
  EXPECT_EQ(StatisticsLine(c, 0, 0),
            "// GC=0 gar=0 resgar=0 stk=0 prc=-1list=0/0// tfstr=0 func=0");
}

// Counters() is shared by the whole program, so the record is copied first and put back for the
// tests that follow.
TEST(StatisticsLine, ReadsTheLiveCounts) {
  TRuntimeCounters saved = Counters();
  Counters().liveStrings = 12345;
  EXPECT_NE(StatisticsLine().find("// tfstr=12345 "), std::string::npos);
  Counters() = saved;
}

}  // namespace
}  // namespace lumov
