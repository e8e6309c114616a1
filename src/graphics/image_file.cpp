/*
 * Reads a picture file whole, within a size limit, and decodes it from memory. Read failures come
 * back as a result with an error text, in the same type the decoder answers with.
 */
#include "graphics/image_file.h"

#include "platform/fs/host_fs.h"
#include "resources/files/game_media_file.h"

namespace lumov {
namespace {

TImageDecodeResult Failed(std::string why) {
  TImageDecodeResult result;
  result.error = std::move(why);
  return result;
}

}  // namespace

TImageDecodeResult LoadImageFile(const std::string& path) {
  std::string bytes;
  switch (ReadRegularFile(path, kGameMediaLimit, bytes)) {
    case TRegularRead::kOk:
      return DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    case TRegularRead::kNotRegular:
      return Failed("not a regular file");
    case TRegularRead::kTooLarge:
      // Shifting by 20 divides by 1048576, so 67108864 bytes would show as 64 MB.
      return Failed("larger than the limit of " + std::to_string(kGameMediaLimit >> 20) + " MB");
    default:
      return Failed("the file cannot be read");
  }
}

int64_t ImageFileAge(const std::string& path) {
  return FileAge(path);
}

}  // namespace lumov
