/*
 * Builds 16-bit PCM WAVE data, either whole in memory or streamed to a file, with MakeHeader and
 * AppendSamples shared by both ways. When streaming, Open writes a header for zero samples to hold
 * the place, WriteSamples appends and counts, and Close goes back to write the header again with
 * the final count. A failed write is remembered in writeFailed_ and does not stop the stream;
 * Close reports it.
 */
#include "platform/audio/wave_file_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/audio/audio_device.h"

namespace lumov {
namespace {

constexpr int kHeaderSize = 44;
// A RIFF size field holds 32 bits; longer recordings are cut there.
constexpr int64_t kMaxDataBytes = 0xFFFFFFFFll - (kHeaderSize - 8);

// The low byte goes first whatever the host's byte order, as RIFF requires: 44100 (0xAC44) becomes
// 44 AC.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

void MakeHeader(uint8_t* h, int64_t sampleCount) {
  int64_t dataBytes = std::min<int64_t>(sampleCount * 2, kMaxDataBytes);
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own tag and size field, eight bytes: 100 samples make 200 data
  // bytes and 236 here.
  Put32(h + 4, static_cast<uint32_t>(dataBytes + kHeaderSize - 8));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);                    // format chunk size
  Put16(h + 20, 1);                     // PCM
  Put16(h + 22, 1);                     // mono
  Put32(h + 24, kAudioSampleRate);      // samples per second
  Put32(h + 28, kAudioSampleRate * 2);  // bytes per second
  Put16(h + 32, 2);                     // block alignment
  Put16(h + 34, 16);                    // bits per sample
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, static_cast<uint32_t>(dataBytes));
}

void AppendSamples(std::vector<uint8_t>& out, const int16_t* samples, int64_t count) {
  size_t start = out.size();
  out.resize(start + static_cast<size_t>(count) * 2);
  uint8_t* p = out.data() + start;
  for (int64_t i = 0; i < count; ++i) Put16(p + 2 * i, static_cast<uint16_t>(samples[i]));
}

}  // namespace

std::string EncodeWaveFile(const int16_t* samples, int64_t count) {
  // Cut before the header is made, so that its sizes agree with the bytes appended.
  count = std::min<int64_t>(count, kMaxDataBytes / 2);
  std::vector<uint8_t> bytes(kHeaderSize);
  MakeHeader(bytes.data(), count);
  AppendSamples(bytes, samples, count);
  return std::string(bytes.begin(), bytes.end());
}

TWaveFileWriter::~TWaveFileWriter() {
  Close();
}

bool TWaveFileWriter::Open(const std::string& hostPath, std::string& error) {
  Close();
  file_ = std::fopen(hostPath.c_str(), "wb");
  if (file_ == nullptr) {
    error = hostPath + ": " + std::strerror(errno);
    return false;
  }
  count_ = 0;
  writeFailed_ = false;
  uint8_t header[kHeaderSize];
  MakeHeader(header, 0);
  if (std::fwrite(header, 1, kHeaderSize, file_) != kHeaderSize) writeFailed_ = true;
  return true;
}

void TWaveFileWriter::WriteSamples(const int16_t* samples, int64_t count) {
  if (file_ == nullptr || count <= 0) return;
  // The room left under the size limit. Once it is used up, further samples are dropped without
  // counting as a failure.
  count = std::min(count, kMaxDataBytes / 2 - count_);
  if (count <= 0) return;
  bytes_.clear();
  AppendSamples(bytes_, samples, count);
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) writeFailed_ = true;
  count_ += count;
}

bool TWaveFileWriter::Close() {
  // Closing again, as the destructor does after an explicit Close, touches no file and repeats the
  // earlier result.
  if (file_ == nullptr) return !writeFailed_;
  uint8_t header[kHeaderSize];
  MakeHeader(header, count_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header, 1, kHeaderSize, file_) != kHeaderSize) {
    writeFailed_ = true;
  }
  // Buffered bytes may reach the file only now, so a failure here counts as a failed write.
  if (std::fclose(file_) != 0) writeFailed_ = true;
  file_ = nullptr;
  return !writeFailed_;
}

}  // namespace lumov
