/*
 * Fetches the shared page state from its slot among the kernel's values.
 */
#include "pages/page_state.h"

#include "platform/core/kernel_context.h"

namespace lumov {

TPageState& PageState() {
  return KernelValue<TPageState, TKernelSlot::kPageState>();
}

}  // namespace lumov
