/*
 * Measures nested start and stop calls per slot and turns the sums into rows of text. Start and
 * Stop change the slots, Value derives one grid cell from them, and Listing orders the slots by
 * Value and formats them. Reset opens slot 0 as the run's overall time and ShowResults closes it,
 * so the percentages have a whole to refer to. The kernel's time slots arrive here once
 * InstallTimeAnalyzer has run.
 */
#include "host/ui/time_analyzer.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/kernel_context.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/time_slots.h"

namespace lumov {
namespace {

bool InRange(int slot) {
  return slot >= 0 && slot < TTimeAnalyzer::kSlots;
}

// A value as general float text: integers without a fraction, other numbers
// with up to 15 significant digits.
std::string GeneralFloat(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", v);
  return buffer;
}

}  // namespace

TTimeAnalyzer::TTimeAnalyzer(TTickSource ticks) : ticks_(ticks) {}

uint32_t TTimeAnalyzer::Now() const {
  return ticks_ ? ticks_() : ClockMilliseconds();
}

void TTimeAnalyzer::Reset() {
  for (TSlot& s : slots_) s.passes = s.totalMs = s.depth = 0;
  Start(0);
}

void TTimeAnalyzer::Start(int slot) {
  if (!InRange(slot)) return;
  TSlot& s = slots_[static_cast<size_t>(slot)];
  // Only the outermost start reads the clock: starts at 100 and 120 with stops at 150 and 180 add
  // 80 ms and one pass.
  if (s.depth == 0) s.startTick = Now();
  ++s.depth;
}

void TTimeAnalyzer::Stop(int slot) {
  if (!InRange(slot)) return;
  TSlot& s = slots_[static_cast<size_t>(slot)];
  if (s.depth <= 0) return;
  if (--s.depth == 0) {
    // Tick counts wrap; the difference of two readings stays right.
    s.totalMs += static_cast<int32_t>(Now() - s.startTick);
    ++s.passes;
  }
}

double TTimeAnalyzer::Value(int slot, int column) const {
  if (!InRange(slot)) return 0;
  const TSlot& s = slots_[static_cast<size_t>(slot)];
  // Leaving here also keeps the average below from dividing by zero.
  if (s.passes == 0) return 0;
  switch (column) {
    case 0:
      return slot;
    case 1:
      return s.passes;
    case 2:
      return s.totalMs;
    case 3: {
      // Slot 0's total grows only at its outermost stop, so the percentages stay 0 until then; 50
      // ms of a whole of 200 gives 25.
      int32_t whole = slots_[0].totalMs;
      if (whole < 1) return 0;
      return static_cast<double>(s.totalMs) * 100.0 / whole;
    }
    case 4:
      return static_cast<double>(s.totalMs) / s.passes;
    default:
      return 0;
  }
}

std::vector<std::array<std::string, TTimeAnalyzer::kColumns>> TTimeAnalyzer::ShowResults() {
  // Without an open start this does nothing, so asking for the results again leaves slot 0's total
  // alone.
  Stop(0);
  return Listing(TOrder::kByNumber);
}

std::vector<std::array<std::string, TTimeAnalyzer::kColumns>> TTimeAnalyzer::Listing(
    TOrder order) const {
  std::array<int, kSlots> slots;
  for (int i = 0; i < kSlots; ++i) slots[static_cast<size_t>(i)] = i;
  int column = order == TOrder::kByTotal ? 2 : order == TOrder::kByAverage ? 4 : 1;
  if (order != TOrder::kByNumber) {
    // Stable, so slots with equal values stay in ascending number.
    std::stable_sort(slots.begin(), slots.end(),
                     [&](int a, int b) { return Value(a, column) > Value(b, column); });
  }
  std::vector<std::array<std::string, kColumns>> rows;
  for (int slot : slots) {
    if (slots_[static_cast<size_t>(slot)].passes <= 0) continue;
    std::array<std::string, kColumns> row;
    for (int c = 0; c < kColumns; ++c) row[static_cast<size_t>(c)] = GeneralFloat(Value(slot, c));
    rows.push_back(row);
  }
  return rows;
}

TTimeAnalyzer& TimeAnalyzer() {
  return KernelValue<TTimeAnalyzer, TKernelSlot::kTimeAnalyzer>();
}

void InstallTimeAnalyzer() {
  TTimeSlotRecorder recorder;
  // The lambdas fetch the analyzer on each call and hold no reference to it.
  recorder.start = [](int slot) { TimeAnalyzer().Start(slot); };
  recorder.stop = [](int slot) { TimeAnalyzer().Stop(slot); };
  SetTimeSlotRecorder(recorder);
}

const std::array<std::string, TTimeAnalyzer::kColumns>& TimeAnalyzerColumnTitles() {
  static const std::array<std::string, TTimeAnalyzer::kColumns> titles = {
      KernelText("No."), KernelText("通過回数"), KernelText("合計ms"), KernelText("%"),
      KernelText("1回平均ms")};
  return titles;
}

const std::string& TimeAnalyzerCaption() {
  static const std::string caption = KernelText("測定結果");
  return caption;
}

}  // namespace lumov
