// One end of a Debug Adapter Protocol stream: messages framed by a
// Content-Length header, read from and written to file descriptors (standard
// input and output, or a socket).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace lumov {

using TJson = nlohmann::json;

class TDapChannel {
 public:
  TDapChannel(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {}

  // The next whole message, waiting for it; nothing at the end of the stream
  // (or after a malformed frame, which ends the stream).
  std::optional<TJson> Read();
  // A message already received in full, without waiting: nothing when none
  // is there yet (Closed() tells an ended stream apart).
  std::optional<TJson> ReadReady();
  // True when a whole message is buffered or bytes wait on the descriptor.
  bool HasInput();
  bool Closed() const { return closed_; }
  // Writes one framed message; false when the other end is gone.
  bool Write(const TJson& message);
  int ReadFd() const { return readFd_; }

 private:
  std::optional<TJson> Take();
  bool Fill(bool wait);

  int readFd_;
  int writeFd_;
  std::string buffer_;
  bool closed_ = false;
};

// The JSON text of a message, with bytes that are not UTF-8 replaced.
std::string DapText(const TJson& message);

}  // namespace lumov
