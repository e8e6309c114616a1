// Settings of the kernel as a whole that the System natives change.
#pragma once

#include <cstdint>

#include "platform/core/kernel_context.h"

namespace lumov {

struct TKernelSettings {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kKernelSettings;
  int32_t framePeriodMs = 17;  // one frame every this many milliseconds
  int32_t catchUpCap = 7;      // at most this many due frames run in one idle step
  bool exitRequested = false;  // _n_exit closes the main window
};
inline TKernelSettings& KernelSettings() {
  return KernelPart<TKernelSettings>();
}

}  // namespace lumov
