// The kernel's clock: milliseconds since the clock started (the first reading)
// and a high-resolution counter, both from a monotonic clock. In virtual mode
// time stands still until the host advances it by hand, so a headless run
// reads the same times every time it is played.
#pragma once

#include <chrono>
#include <cstdint>

namespace lumov {

// Milliseconds since the clock started, wrapping at 2^32.
uint32_t ClockMilliseconds();

// The high-resolution counter, in ticks of kClockCounterFrequency per second.
inline constexpr int64_t kClockCounterFrequency = 1'000'000'000;
int64_t ClockCounter();

// Virtual mode on or off. Switching never makes the clock go back: virtual
// time starts at the current reading, and real time resumes from the last
// virtual reading.
void SetVirtualClock(bool on);
bool VirtualClockOn();

// Moves virtual time forward (negative steps are ignored); no effect in real
// mode.
void AdvanceVirtualClock(std::chrono::nanoseconds step);

}  // namespace lumov
