// Handing a file the player made (a screenshot, a GIF) to the person playing.
// On the desktop the file stays where it was written; in the browser the page
// offers it as a download, since the page's files are out of their reach.
#pragma once

#include <string>

namespace lumov {

// hostPath: the file as the player wrote it.
void OfferFileDownload(const std::string& hostPath);

}  // namespace lumov
