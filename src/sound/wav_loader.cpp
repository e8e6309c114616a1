/*
 * Turns the bytes of a WAVE file into samples for playback: it finds the format fields and the
 * samples by searching for their tags, checks that they can be converted, then repeats frames to
 * raise the rate and reduces each to one byte. Every load starts from a reset object, and a
 * failure sets one flag and leaves the buffer empty.
 */
#include "sound/wav_loader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "sound/sound_files.h"

namespace lumov {
namespace {

uint32_t Get16(const uint8_t* p) {
  return p[0] | (p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
  return Get16(p) | (Get16(p + 2) << 16);
}

}  // namespace

bool TWavLoader::LoadFile(const std::string& fileName) {
  auto bytes = ReadSoundFile(fileName);
  if (!bytes) {
    *this = TWavLoader();
    openFailed = true;
    return false;
  }
  return LoadBytes(std::move(*bytes));
}

bool TWavLoader::LoadBytes(std::string fileBytes) {
  *this = TWavLoader();
  const std::string_view file(fileBytes);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());

  // The format fields follow the first "WAVEfmt ", wherever it stands.
  size_t fmt = file.find("WAVEfmt ");
  if (fmt == std::string_view::npos || file.size() - (fmt + 8) < 20) {
    noFormat = true;
    return false;
  }
  const uint8_t* f = bytes + fmt + 8;
  fmtSize = static_cast<int32_t>(Get32(f));
  formatTag = static_cast<uint16_t>(Get16(f + 4));
  channels = static_cast<uint16_t>(Get16(f + 6));
  sampleRate = static_cast<int32_t>(Get32(f + 8));
  bytesPerSecond = static_cast<int32_t>(Get32(f + 12));
  blockAlign = static_cast<uint16_t>(Get16(f + 16));
  bitsPerSample = static_cast<uint16_t>(Get16(f + 18));

  // The samples run from 8 bytes after "data" to the end of the file; the
  // chunk's own size is not trusted.
  size_t chunk = file.find("data");
  if (chunk == std::string_view::npos) {
    noData = true;
    return false;
  }
  // When "data" stands at the very end of the file, the start is held at the file size, which
  // gives an empty sound.
  const size_t start = std::min(chunk + 8, file.size());

  const bool eightBit = bitsPerSample == 8;
  // A frame must hold at least one sample of the first channel: one byte for 8-bit sound, two
  // otherwise.
  if (sampleRate == 0 || blockAlign == 0 || blockAlign < (eightBit ? 1 : 2)) {
    badFormat = true;
    return false;
  }
  const int64_t frames = static_cast<int64_t>((file.size() - start) / blockAlign);
  // Each frame is repeated up to 44100 Hz; faster rates give an empty sound.
  const int64_t factor = sampleRate > 0 ? 44100 / sampleRate : 0;
  // At 11025 Hz the factor is 4, so 1000 frames become 4000 samples; at 48000 Hz it is 0.
  const int64_t n = factor > 0 ? frames * factor : 0;
  if (n > kMaxLength) {
    badFormat = true;
    return false;
  }

  std::vector<uint8_t> out(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* frame = bytes + start + (i / factor) * blockAlign;
    // Both widths pass through the signed 16-bit range: an 8-bit 200 becomes 18432 and comes back
    // as 200, while a 16-bit -32768 ends as 0 and 32767 as 255.
    int32_t v = eightBit ? (int32_t{frame[0]} - 128) * 256
                         : static_cast<int16_t>(static_cast<uint16_t>(Get16(frame)));
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(v / 256 + 128);
  }
  buffer = std::move(out);
  data = 0;
  bufferSize = static_cast<int32_t>(n);
  length = static_cast<int32_t>(n);
  return true;
}

}  // namespace lumov
