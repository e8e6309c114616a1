// Windows bitmaps of any shape: the reader must answer with a picture or an
// error, never read outside the data.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "render/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto result = lumov::DecodeBmp(data, size);
  if (result.surface) lumov::fuzzing::TouchEveryRow(*result.surface);
  return 0;
}
