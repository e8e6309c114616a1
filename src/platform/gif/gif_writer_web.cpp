// The web player records no GIF files: the browser's own screen capture does
// that better, and the page has no folder to write into.
#include "platform/gif/gif_writer.h"

namespace lumov {

std::unique_ptr<TGifWriter> CreateGifWriter(const std::string&, int32_t, int32_t,
                                            std::string& error) {
  error = "GIF recording is not available in the web player";
  return nullptr;
}

bool ReadGifFile(const std::string&, std::vector<TGifFrame>&, std::string& error) {
  error = "GIF files cannot be read in the web player";
  return false;
}

}  // namespace lumov
