/*
 * Drives a time analyzer with a hand-set clock, so that passes, totals, percentages and averages
 * come out as exact numbers. Start and Stop bracket a pass of a numbered slot, while slot 0
 * measures the whole span from Reset until ShowResults. The rows hold slot, passes, total,
 * percentage and average, in that order.
 */
#include "host/ui/time_analyzer.h"

#include <gtest/gtest.h>

namespace lumov {
namespace {

uint32_t fakeNow = 0;
uint32_t FakeTicks() {
  return fakeNow;
}

class TimeAnalyzerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock must be set before Reset, because slot 0 starts counting there.
    fakeNow = 1000;
    analyzer.Reset();
  }
  TTimeAnalyzer analyzer{FakeTicks};
};

TEST_F(TimeAnalyzerTest, NestedStartsOfOneSlotCountOnePassFromOutermostStartToStop) {
  fakeNow = 1010;
  analyzer.Start(10);
  fakeNow = 1015;
  analyzer.Start(10);
  fakeNow = 1020;
  analyzer.Stop(10);
  // The inner Stop only undoes the nested Start. The pass ends at the outer one: 1040 - 1010 = 30
  // ms.
  EXPECT_EQ(analyzer.Slot(10).passes, 0);
  fakeNow = 1040;
  analyzer.Stop(10);
  EXPECT_EQ(analyzer.Slot(10).passes, 1);
  EXPECT_EQ(analyzer.Slot(10).totalMs, 30);
  EXPECT_EQ(analyzer.Slot(10).depth, 0);
}

TEST_F(TimeAnalyzerTest, ResultsRightAfterResetListSlotZeroWithOnePass) {
  fakeNow = 1005;
  auto rows = analyzer.ShowResults();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "0");
  EXPECT_EQ(rows[0][1], "1");
  EXPECT_EQ(rows[0][2], "5");
  EXPECT_EQ(rows[0][3], "100");
  EXPECT_EQ(rows[0][4], "5");
}

TEST_F(TimeAnalyzerTest, PercentageIsZeroWhenTheWholeMeasurementTookUnderOneMs) {
  analyzer.ShowResults();
  EXPECT_EQ(analyzer.Value(0, 1), 1);
  // No time has passed, so the total to divide by is 0 and the percentage is given as 0.
  EXPECT_EQ(analyzer.Value(0, 3), 0);
}

TEST_F(TimeAnalyzerTest, ListingsSortDescendingAndSkipSlotsWithoutPasses) {
  // slot 70: 3 passes of 2 ms (total 6, average 2); slot 45: 1 pass of 10 ms.
  for (int i = 0; i < 3; ++i) {
    analyzer.Start(70);
    fakeNow += 2;
    analyzer.Stop(70);
  }
  analyzer.Start(45);
  fakeNow += 10;
  analyzer.Stop(45);
  analyzer.Start(200);  // never stopped: no pass, not listed
  fakeNow += 4;         // slot 0's total becomes 20
  auto byNumber = analyzer.ShowResults();
  ASSERT_EQ(byNumber.size(), 3u);
  EXPECT_EQ(byNumber[0][0], "0");
  EXPECT_EQ(byNumber[1][0], "45");
  EXPECT_EQ(byNumber[2][0], "70");
  // 6 of 20 ms are 30 percent, and 6 ms over 3 passes average 2.
  EXPECT_EQ(byNumber[2][3], "30");
  EXPECT_EQ(byNumber[2][4], "2");

  struct {
    TTimeAnalyzer::TOrder order;
    const char* first;
    const char* second;
  } cases[] = {{TTimeAnalyzer::TOrder::kByTotal, "0", "45"},
               {TTimeAnalyzer::TOrder::kByAverage, "0", "45"},
               {TTimeAnalyzer::TOrder::kByPasses, "70", "0"}};
  for (const auto& c : cases) {
    auto rows = analyzer.Listing(c.order);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], c.first);
    EXPECT_EQ(rows[1][0], c.second);
  }
}

TEST_F(TimeAnalyzerTest, FractionsAndOutOfRangeSlots) {
  analyzer.Start(5);
  fakeNow += 1;
  analyzer.Start(5);
  analyzer.Stop(5);
  analyzer.Stop(5);
  analyzer.Start(5);
  analyzer.Stop(5);
  analyzer.Start(5);
  analyzer.Stop(5);  // 3 passes, 1 ms
  auto rows = analyzer.Listing(TTimeAnalyzer::TOrder::kByNumber);
  ASSERT_EQ(rows.size(), 1u);  // slot 0 is still running
  // 1 ms over 3 passes, written with 15 digits.
  EXPECT_EQ(rows[0][4], "0.333333333333333");
  for (int slot : {-1, 256, 100000}) {
    analyzer.Start(slot);
    analyzer.Stop(slot);
    EXPECT_EQ(analyzer.Value(slot, 1), 0);
  }
}

// Surplus stops must not push the depth below zero, or the next Start would not count as the
// outermost one.
TEST_F(TimeAnalyzerTest, AStopWithoutStartLeavesTheSlotUsable) {
  analyzer.Stop(66);
  analyzer.Stop(66);
  analyzer.Start(66);
  fakeNow += 7;
  analyzer.Stop(66);
  EXPECT_EQ(analyzer.Slot(66).passes, 1);
  EXPECT_EQ(analyzer.Slot(66).totalMs, 7);
}

}  // namespace
}  // namespace lumov
