#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lumov {
namespace {

using std::chrono::milliseconds;

TEST(Clock, VirtualTimeMovesOnlyWhenAdvancedAndNeverGoesBack) {
  SetVirtualClock(true);
  ASSERT_TRUE(VirtualClockOn());
  uint32_t ms = ClockMilliseconds();
  int64_t ticks = ClockCounter();
  EXPECT_EQ(ClockMilliseconds(), ms);
  EXPECT_EQ(ClockCounter(), ticks);

  AdvanceVirtualClock(milliseconds(17));
  EXPECT_EQ(ClockMilliseconds(), ms + 17);
  EXPECT_EQ(ClockCounter(), ticks + 17 * kClockCounterFrequency / 1000);
  AdvanceVirtualClock(milliseconds(-5));  // ignored
  EXPECT_EQ(ClockMilliseconds(), ms + 17);

  // Far ahead of real time: leaving virtual mode resumes from there.
  AdvanceVirtualClock(std::chrono::hours(1));
  int64_t frozen = ClockCounter();
  SetVirtualClock(false);
  EXPECT_FALSE(VirtualClockOn());
  EXPECT_GE(ClockCounter(), frozen);

  // Entering virtual mode starts from the current reading.
  int64_t before = ClockCounter();
  SetVirtualClock(true);
  EXPECT_GE(ClockCounter(), before);
  SetVirtualClock(false);
}

}  // namespace
}  // namespace lumov
