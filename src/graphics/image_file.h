// The one place where the graphics subsystem reads picture files from disk
// (patterns, the missing-picture replacement, panels). Paths are kernel paths
// (code page 932, "\" or "/" between components; a host path "/a/b" names the
// same file), found without regard to the case of their names.
#pragma once

#include <cstdint>
#include <string>

#include "render/image_codec.h"

namespace lumov {

// Reads and decodes a BMP or PNG file.
TImageDecodeResult LoadImageFile(const std::string& path);

// The file's modification stamp (changes when the file is written); -1 when
// it does not exist.
int64_t ImageFileAge(const std::string& path);

}  // namespace lumov
