// The language server's wire: JSON-RPC 2.0 messages framed by a
// "Content-Length: N" header block, read from one file descriptor on a
// thread of its own and written to another. A frame that cannot be read as
// JSON arrives as a parse error; "$/cancelRequest" is noted as it arrives,
// so that a request still waiting in the queue is answered as cancelled.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace lumov {

using TJson = nlohmann::json;

// One frame from the client: a message, or why it is not one.
struct TIncoming {
  enum class TKind { kMessage, kParseError, kEnd };
  TKind kind = TKind::kMessage;
  TJson message;
  std::string problem;
};

class TLspTransport {
 public:
  TLspTransport(int inFd, int outFd);
  ~TLspTransport();

  void Start();
  // The next frame, waiting at most until the deadline when one is given;
  // nothing when the deadline passed first.
  std::optional<TIncoming> Next(std::optional<std::chrono::steady_clock::time_point> deadline);
  // Whether a cancel for this request id has come (and forgets it).
  bool TakeCancelled(const TJson& id);
  void Send(const TJson& message);

 private:
  void ReadLoop();
  bool ReadFrame(std::string& body, std::string& problem, bool& end);
  bool Fill();

  int inFd_;
  int outFd_;
  std::string buffer_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<TIncoming> queue_;
  std::set<std::string> cancelled_;
  std::mutex writeMutex_;
};

}  // namespace lumov
