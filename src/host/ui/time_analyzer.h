// The time analyzer: 256 numbered slots that code all over the kernel
// brackets with start and stop calls. Each slot accumulates the wall-clock
// milliseconds from its outermost start to its outermost stop and counts
// those passes; the results window lists the slots by number, total time,
// average time or passes.
// (runtime/vm/time_slots.h lists the slots in use.)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumov {

class TTimeAnalyzer {
 public:
  static constexpr int kSlots = 256;
  static constexpr int kColumns = 5;

  struct TSlot {
    uint32_t startTick = 0;
    int32_t passes = 0;
    int32_t totalMs = 0;
    int32_t depth = 0;
  };

  enum class TOrder { kByNumber, kByTotal, kByAverage, kByPasses };

  // The millisecond tick source (the kernel clock unless a test sets one).
  using TTickSource = uint32_t (*)();
  explicit TTimeAnalyzer(TTickSource ticks = nullptr);

  // Every slot's passes, total and depth := 0; then Start(0).
  void Reset();
  // Slots outside 0 ... 255 are ignored.
  void Start(int slot);
  // A stop without a matching start is ignored, so an unbalanced caller
  // cannot leave the slot unable to start again.
  void Stop(int slot);

  // The grid's value: 0 slot number, 1 passes, 2 total ms, 3 percentage of
  // slot 0's total, 4 average ms per pass; 0 for a slot out of range or
  // without passes.
  double Value(int slot, int column) const;

  // Stop(0), then the listing by number (what the results window shows).
  std::vector<std::array<std::string, kColumns>> ShowResults();
  // One row of five texts per slot with passes, in the order asked for
  // (descending for total, average and passes).
  std::vector<std::array<std::string, kColumns>> Listing(TOrder order) const;

  const TSlot& Slot(int slot) const { return slots_.at(static_cast<size_t>(slot)); }

 private:
  uint32_t Now() const;

  TTickSource ticks_;
  std::array<TSlot, kSlots> slots_{};
};

// The process-wide analyzer of the loading window.
TTimeAnalyzer& TimeAnalyzer();
// Makes the analyzer the recorder of the kernel's time slots.
void InstallTimeAnalyzer();

// The grid's column titles and the results window's caption (kernel text).
const std::array<std::string, TTimeAnalyzer::kColumns>& TimeAnalyzerColumnTitles();
const std::string& TimeAnalyzerCaption();

}  // namespace lumov
