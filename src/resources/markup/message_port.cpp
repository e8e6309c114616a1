/*
 * Hands each resource message on, unchanged, to the kernel host.
 */
#include "resources/markup/message_port.h"

#include "runtime/vm/kernel_host.h"

namespace lumov {

void ShowMessage(std::string_view text) {
  KernelHost().ResourceMessage(text);
}

}  // namespace lumov
