// The kernel's counters shown by the statistics line.
#pragma once

#include <cstdint>

#include "platform/core/kernel_context.h"

namespace lumov {

struct TRuntimeCounters {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kCounters;
  int32_t liveObjects = 0;       // script objects alive
  int32_t zeroBlocks = 0;        // zero-filled blocks: pool blocks, stacks, field entries
  int32_t liveElementCells = 0;  // array element cells alive
  int32_t elementCellsAllocated = 0;
  int32_t liveStrings = 0;    // TfString bodies alive
  int32_t liveFunctions = 0;  // method objects alive
  int32_t liveStacks = 0;     // process stacks alive
  int32_t liveProcesses = 0;
};

inline TRuntimeCounters& Counters() {
  return KernelPart<TRuntimeCounters>();
}

}  // namespace lumov
