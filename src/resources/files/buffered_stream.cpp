/*
 * Moves bytes between an open host file and the fixed buffer that each stream holds. Output
 * collects until the buffer is full or the stream closes, and a failed write is remembered until
 * Close reports it. Input is refilled as soon as its last buffered byte is taken, so an empty
 * buffer can stand for end of file.
 */
#include "resources/files/buffered_stream.h"

#include <algorithm>
#include <cstring>

#include "resources/files/save_warning.h"

namespace lumov {

TBufferedStream::TBufferedStream(std::unique_ptr<THostFile> file)
    : THostObject(THostKind::kStream), file_(std::move(file)) {}

TBufferedStream::~TBufferedStream() = default;

TBufferedOutputStream::TBufferedOutputStream(std::unique_ptr<THostFile> file, std::string savedPath)
    : TBufferedStream(std::move(file)), savedPath_(std::move(savedPath)) {}

TBufferedOutputStream::~TBufferedOutputStream() {
  Close();
}

bool TBufferedOutputStream::Flush() {
  // failed_ is not reset anywhere, so one lost block makes Close answer false even when later
  // writes succeed.
  if (used_ > 0 && file_ && !file_->Write(buffer_, used_)) failed_ = true;
  used_ = 0;
  return !failed_;
}

void TBufferedOutputStream::WriteByte(uint8_t byte) {
  if (used_ == kBufferSize) Flush();
  buffer_[used_++] = byte;
}

void TBufferedOutputStream::WriteBytes(const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) WriteByte(p[i]);
}

bool TBufferedOutputStream::Close() {
  // The destructor's call after an explicit Close ends here, so the warning is not given twice.
  if (!file_) return !failed_;
  Flush();
  if (!file_->Close()) failed_ = true;
  file_.reset();
  if (failed_) WarnNotSaved(savedPath_);
  return !failed_;
}

TBufferedInputStream::TBufferedInputStream(std::unique_ptr<THostFile> file)
    : TBufferedStream(std::move(file)) {
  Fill();
}

void TBufferedInputStream::Fill() {
  pos_ = 0;
  used_ = 0;
  int64_t got = file_ ? file_->Read(buffer_, kBufferSize) : 0;
  used_ = got > 0 ? static_cast<size_t>(got) : 0;
  remaining_ = static_cast<int64_t>(used_);
}

int TBufferedInputStream::ReadByte() {
  if (remaining_ <= 0) return -1;
  int byte = buffer_[pos_++];
  if (--remaining_ == 0) Fill();
  return byte;
}

size_t TBufferedInputStream::Read(void* out, size_t n) {
  uint8_t* p = static_cast<uint8_t*>(out);
  size_t delivered = 0;
  while (delivered < n && remaining_ > 0) {
    // With a full buffer, a request for 5000 bytes copies 4096, refills, then copies up to 904
    // more.
    size_t take = std::min(n - delivered, static_cast<size_t>(remaining_));
    std::memcpy(p + delivered, buffer_ + pos_, take);
    delivered += take;
    pos_ += take;
    remaining_ -= static_cast<int64_t>(take);
    if (remaining_ == 0) Fill();
  }
  return delivered;
}

void TBufferedInputStream::Close() {
  file_.reset();
  remaining_ = 0;
  used_ = 0;
}

}  // namespace lumov
