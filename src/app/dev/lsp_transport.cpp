/*
 * Reads framed JSON messages on a thread of its own and hands them over through a queue, and
 * writes framed messages back. After Start, ReadLoop takes frames from ReadFrame, which draws on
 * buffer_ and has Fill add to it; only that thread touches the buffer. The queue and the set of
 * cancelled ids are shared with the callers of Next and TakeCancelled under mutex_, while Send has
 * a lock of its own, so writing does not hold up reading. The end of the input is queued as a last
 * entry, after which nothing more arrives.
 */
#include "app/dev/lsp_transport.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace lumov {
namespace {

// The longest body a frame may announce: far beyond any source an editor
// holds, and short of what would exhaust the machine.
constexpr size_t kMaxBody = 256u << 20;
// Measured against the bytes held while no line end has been found; a body has its own, larger
// limit.
constexpr size_t kMaxHeaderLine = 64u << 10;

// The prefix must be given in lower case, because only the characters of s are lowered.
bool StartsWithIgnoringCase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

TLspTransport::TLspTransport(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {}

TLspTransport::~TLspTransport() {
  // The reader may be blocked in read(); it ends with the process.
  if (reader_.joinable()) reader_.detach();
}

// Call it once: assigning to a std::thread that is still joinable ends the program.
void TLspTransport::Start() {
  reader_ = std::thread([this] { ReadLoop(); });
}

// Blocks until one read brings something and appends that, however little, so callers loop until
// they have enough. End of file and a read error both give false; a read broken off by a signal is
// tried again.
bool TLspTransport::Fill() {
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(inFd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// One frame: the header lines up to an empty line, then Content-Length bytes.
bool TLspTransport::ReadFrame(std::string& body, std::string& problem, bool& end) {
  // Two failures are told apart for ReadLoop: end is set when the input is over, and otherwise
  // problem says what was wrong and reading goes on with what follows.
  std::optional<size_t> length;
  bool badLength = false;
  bool sawHeader = false;
  for (;;) {
    size_t lf = buffer_.find('\n');
    while (lf == std::string::npos) {
      // A header line is short: a stream of bytes without a line end is
      // not a frame, and is dropped rather than held.
      if (buffer_.size() > kMaxHeaderLine) {
        buffer_.clear();
        problem = "a header line without its end";
        return false;
      }
      if (!Fill()) {
        end = true;
        return false;
      }
      lf = buffer_.find('\n');
    }
    std::string line = buffer_.substr(0, lf);
    buffer_.erase(0, lf + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      if (!sawHeader) continue;  // blank lines between frames
      break;
    }
    sawHeader = true;
    if (StartsWithIgnoringCase(line, "content-length:")) {
      // The prefix is 15 characters long, so "Content-Length: 12" leaves " 12", and strtoull skips
      // the blank.
      std::string value = line.substr(15);
      char* stop = nullptr;
      errno = 0;
      unsigned long long n = std::strtoull(value.c_str(), &stop, 10);
      while (stop && (*stop == ' ' || *stop == '\t')) ++stop;
      // strtoull alone is too lenient: it gives 0 for a text without digits and accepts a minus
      // sign by wrapping the value round. It reports overflow only through errno, which is why
      // errno is cleared before the call.
      if (value.find_first_of("0123456789") == std::string::npos || errno != 0 || !stop ||
          *stop != '\0' || value.find('-') != std::string::npos || n > kMaxBody) {
        // The rest of the header is still read up to its empty line, and a valid length elsewhere
        // in it does not make up for the bad one.
        badLength = true;
      } else {
        length = static_cast<size_t>(n);
      }
    }
  }
  if (badLength || !length) {
    problem = "the header has no valid Content-Length";
    return false;
  }
  while (buffer_.size() < *length) {
    if (!Fill()) {
      end = true;
      return false;
    }
  }
  // One read may bring more than a frame. Only the body is taken, and what follows stays in the
  // buffer for the next call.
  body = buffer_.substr(0, *length);
  buffer_.erase(0, *length);
  return true;
}

void TLspTransport::ReadLoop() {
  for (;;) {
    std::string body;
    std::string problem;
    bool end = false;
    TIncoming in;
    if (ReadFrame(body, problem, end)) {
      // Parsing with exceptions turned off gives a discarded value for bad JSON. An exception that
      // left this thread's function would end the process.
      in.message = TJson::parse(body, nullptr, false);
      if (in.message.is_discarded()) {
        in.kind = TIncoming::TKind::kParseError;
        in.problem = "the message is not JSON";
      }
    } else if (end) {
      in.kind = TIncoming::TKind::kEnd;
    } else {
      in.kind = TIncoming::TKind::kParseError;
      in.problem = problem;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // value() throws on anything but an object, so is_object has to be tested before it.
      if (in.kind == TIncoming::TKind::kMessage && in.message.is_object() &&
          in.message.value("method", TJson()) == "$/cancelRequest" &&
          in.message.contains("params") && in.message["params"].is_object() &&
          in.message["params"].contains("id")) {
        // Noted as the message arrives, ahead of its turn in the queue, so the cancel is known
        // while the request is still waiting. The id is kept as JSON text, which keeps the number
        // 1 and the string "1" apart.
        cancelled_.insert(in.message["params"]["id"].dump());
      }
      queue_.push_back(std::move(in));
    }
    ready_.notify_one();
    if (end) return;
  }
}

// The condition is checked under the lock, so a spurious wakeup returns nothing by mistake, and a
// frame already queued is returned even if the deadline has passed. Without a deadline this waits
// for as long as the queue is empty, so do not call it that way after kEnd.
std::optional<TIncoming> TLspTransport::Next(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto hasOne = [this] { return !queue_.empty(); };
  if (deadline) {
    if (!ready_.wait_until(lock, *deadline, hasOne)) return std::nullopt;
  } else {
    ready_.wait(lock, hasOne);
  }
  TIncoming in = std::move(queue_.front());
  queue_.pop_front();
  return in;
}

bool TLspTransport::TakeCancelled(const TJson& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_.erase(id.dump()) > 0;
}

void TLspTransport::Send(const TJson& message) {
  // Bytes that are not valid UTF-8 are replaced here; by default dump would throw on them.
  std::string body = message.dump(-1, ' ', false, TJson::error_handler_t::replace);
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  // Held for the whole frame, since write may take only a part at a time and a second sender could
  // otherwise get in between.
  std::lock_guard<std::mutex> lock(writeMutex_);
  size_t done = 0;
  while (done < frame.size()) {
    ssize_t n = ::write(outFd_, frame.data() + done, frame.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client went away
    done += static_cast<size_t>(n);
  }
}

}  // namespace lumov
