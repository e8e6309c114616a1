#include "graphics/image_file.h"

#include "platform/fs/host_fs.h"

namespace lumov {

TImageDecodeResult LoadImageFile(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  if (!bytes) {
    TImageDecodeResult result;
    result.error = "the file cannot be read";
    return result;
  }
  return DecodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
}

int64_t ImageFileAge(const std::string& path) {
  return FileAge(path);
}

}  // namespace lumov
