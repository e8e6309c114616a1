/*
 * Switches the ranking natives' browser opener between the desktop's browser and none.
 */
#include "host/ui/browser_opening.h"

#include "pages/ranking.h"
#include "platform/shell/shell_open.h"

namespace lumov {

void InstallBrowserOpening() {
  SetBrowserOpener(OpenInBrowser);
}

void UninstallBrowserOpening() {
  SetBrowserOpener(nullptr);
}

}  // namespace lumov
