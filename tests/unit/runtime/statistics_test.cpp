/*
 * Pins the exact text of the statistics line, uneven separators included, by filling the global
 * counters and comparing the whole string. The fixture saves the counters before each test, then
 * restores them and clears the installed sources, so nothing carries over into other tests of the
 * process.
 */
#include "runtime/vm/statistics.h"

#include <gtest/gtest.h>

#include "runtime/vm/counters.h"

namespace lumov {
namespace {

class StatisticsLineTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = gCounters; }
  void TearDown() override {
    gCounters = saved_;
    SetStatisticsSources({});
  }
  TRuntimeCounters saved_;
};

TEST_F(StatisticsLineTest, ShowsEveryCountWithTheFixedSeparators) {
  // The values all differ, so two swapped counts would change the text.
  gCounters.zeroBlocks = 11;
  gCounters.liveStacks = 3;
  gCounters.liveProcesses = 4;
  gCounters.liveElementCells = 5;
  gCounters.elementCellsAllocated = 60;
  gCounters.liveStrings = 7;
  gCounters.liveFunctions = 8;
  SetStatisticsSources({[]() -> int64_t { return 21; }, []() -> int64_t { return 22; }});
  EXPECT_EQ(StatisticsLine(), "// GC=11 gar=21 resgar=22 stk=3 prc=4list=5/60// tfstr=7 func=8");
}

TEST_F(StatisticsLineTest, FrontEndCountsReadZeroWithoutSources) {
  gCounters = TRuntimeCounters{};
  gCounters.liveProcesses = -1;  // a count that went wrong is shown as it is
  EXPECT_EQ(StatisticsLine(), "// GC=0 gar=0 resgar=0 stk=0 prc=-1list=0/0// tfstr=0 func=0");
}

}  // namespace
}  // namespace lumov
