// PNG files through libpng: every colour type and bit depth, palettes,
// transparency chunks and interlacing are read into plain pixels (alpha
// dropped, colours kept); pictures are written as 8-bit RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/pixel_buffer.h"

namespace lumov {

bool HasPngSignature(const uint8_t* data, size_t size);

struct TPngDecodeResult {
  bool ok = false;
  TPixelBuffer picture;
  std::string error;  // why it failed, in English, after "PNG: "
};
// Refuses pictures beyond kMaxPictureSide / kMaxPicturePixels before
// allocating them.
TPngDecodeResult DecodePngPixels(const uint8_t* data, size_t size);

// Empty on failure.
std::string EncodePngPixels(TPixelView picture);

}  // namespace lumov
