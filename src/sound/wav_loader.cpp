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

// Where the "fmt " chunk's size word and the "data" chunk's id stand, found
// by walking the chunks of a RIFF WAVE file; npos for what was not found.
struct TWaveChunks {
  size_t fmt = std::string_view::npos;   // the size word of "fmt "
  size_t data = std::string_view::npos;  // the id "data"
};

TWaveChunks WalkChunks(std::string_view file) {
  TWaveChunks found;
  if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE") return found;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  size_t at = 12;
  while (at + 8 <= file.size()) {
    const std::string_view id = file.substr(at, 4);
    const uint64_t size = Get32(bytes + at + 4);
    if (id == "fmt " && found.fmt == std::string_view::npos) found.fmt = at + 4;
    if (id == "data" && found.data == std::string_view::npos) found.data = at;
    if (found.fmt != std::string_view::npos && found.data != std::string_view::npos) break;
    // Chunks are padded to an even length.
    at += 8 + size + (size & 1);
  }
  // Samples before the format are only taken when a format was found at all.
  if (found.fmt == std::string_view::npos) found.data = std::string_view::npos;
  return found;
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

  // The chunks of a RIFF file are walked in their order, so that a chunk
  // before "fmt " is passed by and the samples end where their chunk ends (a
  // LIST chunk after them is no sound). A file whose chunks cannot be walked
  // is read as before: the format after the first "WAVEfmt ", the samples
  // from "data" to the end of the file.
  TWaveChunks chunks = WalkChunks(file);
  size_t fmt = chunks.fmt;
  if (fmt == std::string_view::npos) {
    fmt = file.find("WAVEfmt ");
    if (fmt != std::string_view::npos) fmt += 8;
  }
  if (fmt == std::string_view::npos || file.size() < fmt || file.size() - fmt < 20) {
    noFormat = true;
    return false;
  }
  const uint8_t* f = bytes + fmt;
  fmtSize = static_cast<int32_t>(Get32(f));
  formatTag = static_cast<uint16_t>(Get16(f + 4));
  channels = static_cast<uint16_t>(Get16(f + 6));
  sampleRate = static_cast<int32_t>(Get32(f + 8));
  bytesPerSecond = static_cast<int32_t>(Get32(f + 12));
  blockAlign = static_cast<uint16_t>(Get16(f + 16));
  bitsPerSample = static_cast<uint16_t>(Get16(f + 18));

  size_t chunk = chunks.data;
  if (chunk == std::string_view::npos) chunk = file.find("data");
  if (chunk == std::string_view::npos) {
    noData = true;
    return false;
  }
  const size_t start = std::min(chunk + 8, file.size());
  // The chunk's size bounds the samples when it is given and fits the file;
  // a size of 0 or past the end (a recording cut short) runs to the end.
  size_t end = file.size();
  if (chunk + 8 <= file.size()) {
    const uint32_t size = Get32(bytes + chunk + 4);
    if (size > 0 && size <= file.size() - start) end = start + size;
  }

  const bool eightBit = bitsPerSample == 8;
  if (sampleRate == 0 || blockAlign == 0 || blockAlign < (eightBit ? 1 : 2)) {
    badFormat = true;
    return false;
  }
  const int64_t frames = static_cast<int64_t>((end - start) / blockAlign);
  // Each frame is repeated up to 44100 Hz; faster rates give an empty sound.
  const int64_t factor = sampleRate > 0 ? 44100 / sampleRate : 0;
  const int64_t n = factor > 0 ? frames * factor : 0;
  if (n > kMaxLength) {
    badFormat = true;
    return false;
  }

  std::vector<uint8_t> out(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* frame = bytes + start + (i / factor) * blockAlign;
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
