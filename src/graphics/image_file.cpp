#include "graphics/image_file.h"

#include <filesystem>

#include "platform/core/host_file_read.h"

namespace lumov {

TImageDecodeResult LoadImageFile(const std::string& path) {
  const auto bytes = ReadHostFile(path);
  if (!bytes) {
    TImageDecodeResult result;
    result.error = "the file cannot be read";
    return result;
  }
  return DecodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
}

int64_t ImageFileAge(const std::string& path) {
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(path, ec);
  if (ec) return -1;
  return static_cast<int64_t>(stamp.time_since_epoch().count());
}

}  // namespace lumov
