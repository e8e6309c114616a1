// Connects the player's window and frame loop with the page loader, the
// project and the drawing natives, once boot has read the kernel library.
#pragma once

namespace lumov {

class TMainWindow;

void WirePlayer(TMainWindow& window);

}  // namespace lumov
