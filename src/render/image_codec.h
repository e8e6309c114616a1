// Reading and writing picture files. Readers take the whole file in memory
// and either give a surface or a clear error; they check every size against
// the data before reading and refuse absurd dimensions before allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "render/surface.h"

namespace lumov {

struct TImageDecodeResult {
  std::unique_ptr<TSurface> surface;  // null on failure
  std::string error;                  // why it failed, in English
};

// Windows bitmaps: 1, 4, 8 bits with palette (8 and 4 also run-length
// encoded), 16 and 32 bits (plain or with bit masks), 24 bits; bottom-up and
// top-down; core and info headers of every version.
TImageDecodeResult DecodeBmp(const uint8_t* data, size_t size);

// PNG of every colour type and bit depth, palettes, transparency chunks and
// interlacing. Surfaces have no alpha: the colours are kept, alpha dropped.
TImageDecodeResult DecodePng(const uint8_t* data, size_t size);

// Either of the two, told apart by the file's signature.
TImageDecodeResult DecodeImage(const uint8_t* data, size_t size);

// rect of the surface (clipped to it) as a 24-bit bottom-up Windows bitmap;
// empty when the clipped rectangle is empty.
std::string EncodeBmp24(const TSurface& surface, TRect rect);

// The whole surface as an 8-bit RGB PNG; empty on failure.
std::string EncodePng(const TSurface& surface);

}  // namespace lumov
