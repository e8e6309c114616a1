/*
 * Drives lumov-dev dap as a child process over two pipes, speaking the Debug Adapter Protocol:
 * JSON bodies behind a Content-Length header. Request only sends; Response and Event read through
 * Next until their message comes. Reads have no time limit, so waiting for a message that never
 * comes blocks until the adapter closes its output.
 */
#include "integration/dap_client.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace lumov::testing {

// SIGPIPE is ignored for the whole process, so that writing to an adapter that has died makes
// write fail instead of killing the test.
TDapClient::TDapClient() {
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  // O_CLOEXEC keeps the test's own pipe ends out of the child, which would otherwise hold its
  // stdin open after Finish closes it.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  char* argv[] = {const_cast<char*>(LUMOV_DEV_BIN), const_cast<char*>("dap"), nullptr};
  if (posix_spawn(&pid_, LUMOV_DEV_BIN, &actions, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start lumov-dev dap");
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  toAdapter_ = in[1];
  fromAdapter_ = out[0];
}

// Finish sets pid_ to -1, so only an adapter not yet waited for is killed, and before the wait,
// lest that hang.
TDapClient::~TDapClient() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Finish();
  }
}

int64_t TDapClient::Request(const std::string& command, const TJson& arguments) {
  TJson message = {{"seq", seq_}, {"type", "request"}, {"command", command}};
  if (!arguments.empty()) message["arguments"] = arguments;
  std::string body = message.dump();
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  size_t done = 0;
  while (done < frame.size()) {
    ssize_t n = ::write(toAdapter_, frame.data() + done, frame.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return seq_++;
}

TJson TDapClient::Next() {
  while (true) {
    size_t end = buffer_.find("\r\n\r\n");
    if (end != std::string::npos) {
      size_t colon = buffer_.find(':');
      size_t length = std::strtoul(buffer_.c_str() + colon + 1, nullptr, 10);
      // With "Content-Length: 17" end is 18, so the message is complete at 18 + 4 + 17 = 39 bytes;
      // bytes beyond stay for the next call.
      if (buffer_.size() >= end + 4 + length) {
        TJson message = TJson::parse(buffer_.substr(end + 4, length));
        buffer_.erase(0, end + 4 + length);
        seen.push_back(message);
        return message;
      }
    }
    char chunk[65536];
    ssize_t n = ::read(fromAdapter_, chunk, sizeof chunk);
    if (n <= 0) return TJson();
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

// Messages passed over remain only in seen and no later wait finds them, so wait in order of
// arrival.
TJson TDapClient::Until(const std::function<bool(const TJson&)>& match) {
  while (true) {
    TJson m = Next();
    if (m.is_null() || match(m)) return m;
  }
}

TJson TDapClient::Response(int64_t requestSeq) {
  return Until([&](const TJson& m) {
    return m.value("type", "") == "response" && m.value("request_seq", -1) == requestSeq;
  });
}

TJson TDapClient::Event(const std::string& name) {
  return Until([&](const TJson& m) {
    return m.value("type", "") == "event" && m.value("event", "") == name;
  });
}

TJson TDapClient::Call(const std::string& command, const TJson& arguments) {
  return Response(Request(command, arguments));
}

// Closing the pipe ends the adapter's input before the wait. Death by signal gives 128 plus its
// number, 137 for SIGKILL; a call after a successful one returns -1.
int TDapClient::Finish() {
  if (toAdapter_ >= 0) ::close(toAdapter_);
  toAdapter_ = -1;
  int status = 0;
  if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
    pid_ = -1;
    if (fromAdapter_ >= 0) ::close(fromAdapter_);
    fromAdapter_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return -1;
}

}  // namespace lumov::testing
