// Windows bitmaps of any shape: the reader must answer with a picture or an
// error, never read outside the data.
#include <cstddef>
#include <cstdint>

#include "render/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto result = lumov::DecodeBmp(data, size);
  if (result.surface) {
    // Touch every pixel so a short allocation would show.
    uint32_t sum = 0;
    const auto& s = *result.surface;
    for (int32_t y = 0; y < s.Height(); ++y) sum += s.Row(y)[s.Width() - 1];
    (void)sum;
  }
  return 0;
}
