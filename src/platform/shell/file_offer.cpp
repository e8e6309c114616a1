#include "platform/shell/file_offer.h"

namespace lumov {

// The file already lies in a folder of the computer the player runs on.
void OfferFileDownload(const std::string&) {}

}  // namespace lumov
