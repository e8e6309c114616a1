// The order in which boot binds the native groups to the kernel library.
#pragma once

namespace lumov {

void BindKernelNatives();

}  // namespace lumov
