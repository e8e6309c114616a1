// Driving the player's frame steps. On the desktop the steps run in a plain
// loop (each step waits for its frame itself). In the browser nothing may
// block: one step runs per animation frame and the page stays responsive.
#pragma once

#include <functional>

namespace lumov {

// Runs step until it answers false, then answers finish(). In the browser the
// call never returns: the steps run from the page's animation frames (the
// caller's stack stays alive meanwhile) and the program exits with finish()'s
// status after the last step.
int PumpFrames(std::function<bool()> step, std::function<int()> finish);

// True where the host paces the steps (the browser): a step must not wait.
bool HostPacesFrames();

}  // namespace lumov
