// The web browser a ranking submission opens: in a player with a window the
// address goes to the desktop's browser; without one (headless runs, tests)
// the ranking natives only write it to the console.
#pragma once

namespace lumov {

void InstallBrowserOpening();
void UninstallBrowserOpening();

}  // namespace lumov
