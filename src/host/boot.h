// Boot: reads the kernel script library below the home folder into the
// resource tree, compiles it, binds the native routines by name, and announces
// the system on the console.
#pragma once

#include <string>

namespace lumov {

class TResource;

// homeKernelPath: the home folder as a kernel path. Answers false with the
// error text when the kernel resource file cannot be read or does not compile
// (the text is also shown in a message box).
bool BootKernel(const std::string& homeKernelPath, std::string& error);

// The root read by boot (nullptr before).
TResource* KernelRoot();

// Ends the kernel: the running page stops, the tree boot read is destroyed
// (its onDestroy snippets run while the rest of the kernel is still there),
// then every part of the kernel context. BootKernel may then start a fresh
// kernel in the same process, which knows nothing of this one.
void ShutDownKernel();

// Installs the hooks between the layers (compiler, snippets, splitting,
// traces) without reading any file; BootKernel calls it first.
void InstallKernelHooks();

}  // namespace lumov
