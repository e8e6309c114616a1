/*
 * Runs "lumov-dev lsp" as a child process and talks to it over two pipes, as an editor would.
 * Outgoing messages are framed by Send and written by SendRaw; incoming bytes gather in buffer_,
 * from which Read cuts one message at a time. What a caller is not waiting for goes to kept_,
 * where the Wait functions look before they read on. A null result means the server closed its
 * output. Initialize comes first, and Finish or CloseAndWait ends the session.
 */
#include "integration/lsp_client.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace lumov::testing {

std::string FileUri(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char ch : path) {
    // isalnum is undefined for negative values, and the shift below needs 0 to 255 to stay inside
    // kHex.
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri.push_back(ch);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

TLspClient::TLspClient(const std::vector<std::string>& args) {
  // Writing to a server that has died would otherwise kill the test program; now write fails and
  // SendRaw throws.
  signal(SIGPIPE, SIG_IGN);
  int toServer[2];
  int fromServer[2];
  if (pipe(toServer) != 0 || pipe(fromServer) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
  // If the child kept the write end of its own input, it would never see the end of file that
  // CloseAndWait sends.
  posix_spawn_file_actions_addclose(&actions, toServer[1]);
  posix_spawn_file_actions_addclose(&actions, fromServer[0]);
  std::vector<std::string> all{LUMOV_DEV_BIN, "lsp"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These point into the strings of "all", which must not change until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, LUMOV_DEV_BIN, &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start lumov-dev lsp");
  }
  posix_spawn_file_actions_destroy(&actions);
  close(toServer[0]);
  // While the parent held this write end, Fill would never see the server's end of output.
  close(fromServer[1]);
  in_ = toServer[1];
  out_ = fromServer[0];
}

TLspClient::~TLspClient() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

json TLspClient::Initialize(json capabilities, json options, json rootUri) {
  if (!options.contains("home")) options["home"] = LUMOV_BUILD_DIR;
  if (!options.contains("diagnosticDelay")) options["diagnosticDelay"] = 0;
  json result = Request("initialize", {{"processId", nullptr},
                                       {"rootUri", rootUri},
                                       {"capabilities", capabilities},
                                       {"initializationOptions", options}});
  Notify("initialized", json::object());
  return result;
}

// write may take only part of the bytes, so it goes on from where it stopped.
void TLspClient::SendRaw(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the server stopped reading");
    done += static_cast<size_t>(n);
  }
}

void TLspClient::Send(const json& message) {
  std::string body = message.dump();
  // The length counts bytes, not characters: {"a":1} is sent with 7.
  SendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

void TLspClient::Notify(const std::string& method, json params) {
  Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

json TLspClient::Request(const std::string& method, json params) {
  int id = nextId_++;
  Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
  for (;;) {
    json m = Read();
    if (m.is_null()) return m;
    // Requests from the server carry ids of their own that may equal this one; only a reply has no
    // method.
    if (m.contains("id") && m["id"] == id && !m.contains("method")) return m;
    kept_.push_back(std::move(m));
  }
}

bool TLspClient::Fill() {
  // A guard against a server that hangs: a test fails instead of waiting
  // for ever. It measures nothing.
  pollfd p{out_, POLLIN, 0};
  if (poll(&p, 1, 60000) <= 0) throw std::runtime_error("the server answered nothing for a minute");
  char chunk[65536];
  ssize_t n = read(out_, chunk, sizeof chunk);
  if (n <= 0) return false;
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

json TLspClient::Read() {
  size_t headerEnd;
  // One read may bring several messages or part of one, so the buffer is searched before waiting
  // for more.
  while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
    if (!Fill()) return nullptr;
  }
  std::string header = buffer_.substr(0, headerEnd);
  size_t at = header.find("Content-Length: ");
  if (at == std::string::npos) throw std::runtime_error("a frame without Content-Length");
  // 16 is the length of "Content-Length: ".
  size_t length = std::stoul(header.substr(at + 16));
  buffer_.erase(0, headerEnd + 4);
  while (buffer_.size() < length) {
    if (!Fill()) return nullptr;
  }
  json m = json::parse(buffer_.substr(0, length));
  buffer_.erase(0, length);
  return m;
}

json TLspClient::WaitDiagnostics(const std::string& uri) {
  for (size_t i = 0; i < kept_.size(); ++i) {
    if (kept_[i].value("method", "") == "textDocument/publishDiagnostics" &&
        kept_[i]["params"]["uri"] == uri) {
      // Copied first, as erasing destroys the element.
      json m = kept_[i];
      kept_.erase(kept_.begin() + static_cast<long>(i));
      return m["params"];
    }
  }
  for (;;) {
    json m = Read();
    if (m.is_null()) return m;
    if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri) {
      return m["params"];
    }
    kept_.push_back(std::move(m));
  }
}

// Takes the oldest match and removes it, so a second call gives the next one.
json TLspClient::WaitNotification(const std::string& method) {
  for (size_t i = 0; i < kept_.size(); ++i) {
    if (kept_[i].value("method", "") == method) {
      json m = kept_[i];
      kept_.erase(kept_.begin() + static_cast<long>(i));
      return m["params"];
    }
  }
  for (;;) {
    json m = Read();
    if (m.is_null()) return m;
    if (m.value("method", "") == method) return m["params"];
    kept_.push_back(std::move(m));
  }
}

void TLspClient::Open(const std::string& path, const std::string& text) {
  Notify("textDocument/didOpen",
         {{"textDocument",
           {{"uri", FileUri(path)}, {"languageId", "lumov"}, {"version", 1}, {"text", text}}}});
}

int TLspClient::Finish() {
  Request("shutdown", nullptr);
  Notify("exit", nullptr);
  return CloseAndWait();
}

// Closing the input first lets the server see its end; waitpid has no time limit.
int TLspClient::CloseAndWait() {
  close(in_);
  in_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  // Keeps the destructor from killing a process that has since got the same id.
  pid_ = -1;
  // A server ended by signal 9 gives 137, as in a shell.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace lumov::testing
