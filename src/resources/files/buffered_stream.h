// Buffered file streams: the host objects behind the handles of FileReader,
// FileWriter, ResourceReader and ResourceWriter. Each owns its open file and a
// buffer of 4096 bytes. Scripts hold them as native values; only the close
// natives destroy them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/fs/confined_file.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/value.h"

namespace lumov {

class TBufferedStream : public THostObject {
 public:
  static constexpr size_t kBufferSize = 4096;
  explicit TBufferedStream(std::unique_ptr<THostFile> file);
  ~TBufferedStream() override;

 protected:
  std::unique_ptr<THostFile> file_;
  uint8_t buffer_[kBufferSize];
  size_t used_ = 0;  // bytes of the buffer in use
};

// Bytes are collected in the buffer, which goes to the file when a byte
// arrives while it is full, and when the stream is closed.
class TBufferedOutputStream : public TBufferedStream {
 public:
  // savedPath names the file in the warning given when it cannot be saved.
  TBufferedOutputStream(std::unique_ptr<THostFile> file, std::string savedPath);
  // Writes what remains (when Close was not called).
  ~TBufferedOutputStream() override;
  const char* TypeName() const override { return "TBufferedOutputStream"; }

  void WriteByte(uint8_t byte);
  void WriteBytes(const void* data, size_t n);
  // Writes what remains and closes the file; false when anything was lost.
  // A file opened to replace another keeps the old one then, with a warning.
  bool Close();

 private:
  bool Flush();
  bool failed_ = false;
  std::string savedPath_;
};

// The buffer is filled with up to 4096 bytes at creation and whenever reading
// passes its end; end of file is no buffered byte left.
class TBufferedInputStream : public TBufferedStream {
 public:
  explicit TBufferedInputStream(std::unique_ptr<THostFile> file);
  const char* TypeName() const override { return "TBufferedInputStream"; }

  bool Eof() const { return remaining_ <= 0; }
  // The next byte, or -1 at end of file.
  int ReadByte();
  // Reads up to n bytes; answers how many were delivered.
  size_t Read(void* out, size_t n);
  void Close();

 private:
  void Fill();
  size_t pos_ = 0;
  int64_t remaining_ = 0;
};

class TFileReader : public TBufferedInputStream {
 public:
  using TBufferedInputStream::TBufferedInputStream;
  const char* TypeName() const override { return "TFileReader"; }
};

class TFileWriter : public TBufferedOutputStream {
 public:
  using TBufferedOutputStream::TBufferedOutputStream;
  const char* TypeName() const override { return "TFileWriter"; }
};

// The stream behind a native value, when it is a live stream of type T.
template <class T>
T* StreamOf(uint32_t handle) {
  return dynamic_cast<T*>(LookupHost(handle, THostKind::kStream));
}

// The stream natives take their stream as argument 1: the stream when at
// least one argument was passed and it names a live stream of type T.
template <class T>
T* StreamArg(TValue* receiver, int32_t count) {
  return count >= 1 ? StreamOf<T>(NativeOf(*NativeArg(receiver, 1))) : nullptr;
}

// A byte read from a stream as a native's answer: null at the end (< 0).
inline void AnswerByte(TValue* receiver, int byte) {
  if (byte < 0) {
    SetNull(*receiver);
  } else {
    SetInt(*receiver, byte);
  }
}

}  // namespace lumov
