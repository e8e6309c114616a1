// The one place where the graphics subsystem reads picture files from disk
// (patterns, the missing-picture replacement, panels). Paths are host paths;
// when the resource layer's file access is in place, only this file changes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/video/image_codec.h"

namespace lumov {

// Reads and decodes a BMP or PNG file.
TImageDecodeResult LoadImageFile(const std::string& path);

// The file's modification stamp; -1 when it does not exist.
int64_t ImageFileAge(const std::string& path);

}  // namespace lumov
