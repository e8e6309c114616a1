// The kernel links of a booted kernel: the one implementation of the calls
// from the kernel's lower layers up to the layers above them, installed by
// the boot (InstallKernelHooks).
#pragma once

#include "frontend/snippet_eval.h"

namespace lumov {

class TBootedKernelLinks final : public TSnippetLinks {};

// Installs the booted kernel's links.
void InstallKernelLinks();

}  // namespace lumov
