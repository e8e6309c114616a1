/*
 * Gives nanoseconds since a start point, taken from the steady clock or from a stored value that
 * moves when AdvanceVirtualClock adds to it. Now picks between the two by virtualOn, and both
 * public readings come from it. SetVirtualClock carries the reading over at a switch.
 */
#include "platform/core/clock.h"

#include <atomic>

namespace lumov {
namespace {

using TSteady = std::chrono::steady_clock;

struct TClockState {
  TSteady::time_point start = TSteady::now();
  // Added to the real elapsed time, so that leaving virtual mode never goes
  // back in time.
  std::atomic<int64_t> realOffset{0};
  std::atomic<bool> virtualOn{false};
  std::atomic<int64_t> virtualNow{0};
};

TClockState& State() {
  // Built on the first call that needs it, and that moment becomes time zero.
  static TClockState state;
  return state;
}

int64_t RealElapsed(TClockState& s) {
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(TSteady::now() - s.start);
  return elapsed.count() + s.realOffset.load(std::memory_order_relaxed);
}

// Nanoseconds since the start in the current mode.
int64_t Now() {
  TClockState& s = State();
  if (s.virtualOn.load(std::memory_order_acquire)) {
    return s.virtualNow.load(std::memory_order_relaxed);
  }
  return RealElapsed(s);
}

}  // namespace

uint32_t ClockMilliseconds() {
  return static_cast<uint32_t>(static_cast<uint64_t>(Now() / 1'000'000));
}

int64_t ClockCounter() {
  return Now();
}

void SetVirtualClock(bool on) {
  TClockState& s = State();
  if (on == s.virtualOn.load()) return;
  if (on) {
    // Stored before the flag is released, so a reader that sees virtual mode on also sees this
    // starting value.
    s.virtualNow.store(RealElapsed(s));
    s.virtualOn.store(true, std::memory_order_release);
  } else {
    int64_t frozen = s.virtualNow.load();
    int64_t real = RealElapsed(s);
    // With virtual time at 5 s and real time at 3 s, 2 s join the offset. If real time is already
    // ahead, the offset stays and the reading jumps forward.
    if (frozen > real) s.realOffset.fetch_add(frozen - real);
    s.virtualOn.store(false, std::memory_order_release);
  }
}

bool VirtualClockOn() {
  return State().virtualOn.load();
}

void AdvanceVirtualClock(std::chrono::nanoseconds step) {
  TClockState& s = State();
  if (!s.virtualOn.load() || step.count() <= 0) return;
  s.virtualNow.fetch_add(step.count());
}

}  // namespace lumov
