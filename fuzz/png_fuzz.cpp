// PNG files of any shape: the reader must answer with a picture or an error,
// never read outside the data. Chunk checksums are set right before decoding,
// so that mutations reach the chunk contents instead of failing the checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "render/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  size_t pos = 8;
  while (pos + 12 <= bytes.size()) {
    const uint32_t length = (uint32_t{bytes[pos]} << 24) | (uint32_t{bytes[pos + 1]} << 16) |
                            (uint32_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
    if (length > bytes.size() - pos - 12) break;
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, bytes.data() + pos + 4, static_cast<uInt>(length + 4)));
    uint8_t* c = bytes.data() + pos + 8 + length;
    c[0] = crc >> 24, c[1] = (crc >> 16) & 0xFF, c[2] = (crc >> 8) & 0xFF, c[3] = crc & 0xFF;
    pos += size_t{length} + 12;
  }
  auto result = lumov::DecodePng(bytes.data(), bytes.size());
  if (result.surface) lumov::fuzzing::TouchEveryRow(*result.surface);
  return 0;
}
