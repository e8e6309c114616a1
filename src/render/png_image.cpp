// PNG pictures as surfaces: the platform's codec reads and writes the pixels.
#include "platform/png/png_codec.h"
#include "render/image_codec.h"

namespace lumov {

TImageDecodeResult DecodePng(const uint8_t* data, size_t size) {
  TImageDecodeResult result;
  TPngDecodeResult png = DecodePngPixels(data, size);
  if (!png.ok) {
    result.error = "PNG: " + png.error;
    return result;
  }
  // Hands the decoded pixels over without copying them; png.picture must not be used afterwards.
  result.surface = TSurface::Adopt(std::move(png.picture));
  if (!result.surface) result.error = "PNG: cannot allocate the picture";
  return result;
}

TImageDecodeResult DecodeImage(const uint8_t* data, size_t size) {
  if (HasPngSignature(data, size)) return DecodePng(data, size);
  // The null and length tests come first, as the two letters are read directly. DecodeBmp repeats
  // the letter check because it can also be called on its own.
  if (data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M') {
    return DecodeBmp(data, size);
  }
  TImageDecodeResult result;
  result.error = "the file is neither a bitmap nor a PNG picture";
  return result;
}

std::string EncodePng(const TSurface& surface) {
  // The view only borrows the surface's pixels.
  return EncodePngPixels(surface.View());
}

}  // namespace lumov
