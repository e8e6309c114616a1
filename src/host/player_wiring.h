// Connects the player's window and frame loop with the page loader, the
// project and the drawing natives, once boot has read the kernel library.
#pragma once

#include <string>

namespace lumov {

class TMainWindow;

void WirePlayer(TMainWindow& window);

// Opens the page file (a kernel path) and starts it in run mode or design
// mode, keeping the host's design-mode flag in step; answers whether a root
// process runs afterwards.
bool OpenPlayerPage(const std::string& kernelPath, bool designMode);

}  // namespace lumov
