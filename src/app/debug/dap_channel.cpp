/*
 * Splits the bytes arriving on a descriptor into JSON messages and sends messages out in the same
 * framing. Fill appends raw bytes to buffer_, Take cuts one complete message off its front, and
 * Read and ReadReady alternate the two, the first blocking and the second not. Both try Take
 * first, so messages that arrived together are handed out before more bytes are read. Once closed_
 * is set, Fill reads nothing more.
 */
#include "app/debug/dap_channel.h"

#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lumov {
namespace {

// A frame larger than this is not a debugger's message.
constexpr size_t kMaxMessage = 64u << 20;

}  // namespace

// Without the replace handler, dump would throw on a string that is not valid UTF-8.
std::string DapText(const TJson& message) {
  return message.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

bool TDapChannel::Fill(bool wait) {
  if (closed_) return false;
  if (!wait) {
    pollfd p{readFd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
  }
  char chunk[65536];
  ssize_t n;
  do {
    n = ::read(readFd_, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

// A whole message from the buffer, or nothing yet. A frame without a
// Content-Length or with a body that is not JSON ends the stream.
std::optional<TJson> TDapChannel::Take() {
  size_t end = buffer_.find("\r\n\r\n");
  if (end == std::string::npos) {
    if (buffer_.size() > 4096) closed_ = true;
    return std::nullopt;
  }
  long length = -1;
  size_t at = 0;
  while (at < end) {
    size_t lineEnd = buffer_.find("\r\n", at);
    std::string line = buffer_.substr(at, lineEnd - at);
    static const char kName[] = "content-length:";
    if (line.size() > sizeof kName - 1 &&
        ::strncasecmp(line.c_str(), kName, sizeof kName - 1) == 0) {
      length = std::strtol(line.c_str() + sizeof kName - 1, nullptr, 10);
    }
    at = lineEnd + 2;
  }
  if (length < 0 || static_cast<size_t>(length) > kMaxMessage) {
    closed_ = true;
    return std::nullopt;
  }
  // With the single header "Content-Length: 17", end is 18 and body is 22, so the message is taken
  // once 39 bytes are buffered; until then the buffer stays untouched.
  size_t body = end + 4;
  if (buffer_.size() < body + static_cast<size_t>(length)) return std::nullopt;
  TJson message =
      TJson::parse(buffer_.begin() + static_cast<ptrdiff_t>(body),
                   buffer_.begin() + static_cast<ptrdiff_t>(body + length), nullptr, false);
  buffer_.erase(0, body + static_cast<size_t>(length));
  if (message.is_discarded() || !message.is_object()) {
    closed_ = true;
    return std::nullopt;
  }
  return message;
}

std::optional<TJson> TDapChannel::Read() {
  while (true) {
    if (std::optional<TJson> m = Take()) return m;
    if (closed_ || !Fill(true)) return std::nullopt;
  }
}

std::optional<TJson> TDapChannel::ReadReady() {
  if (std::optional<TJson> m = Take()) return m;
  // A frame that is still incomplete when the descriptor runs dry stays in buffer_ for the next
  // call.
  while (!closed_ && Fill(false)) {
    if (std::optional<TJson> m = Take()) return m;
  }
  return std::nullopt;
}

bool TDapChannel::HasInput() {
  if (buffer_.find("\r\n\r\n") != std::string::npos) return true;
  pollfd p{readFd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

bool TDapChannel::Write(const TJson& message) {
  std::string body = DapText(message);
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  // A single write may accept only part of the frame, so done keeps the position to go on from.
  size_t done = 0;
  while (done < frame.size()) {
    ssize_t n = ::write(writeFd_, frame.data() + done, frame.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace lumov
