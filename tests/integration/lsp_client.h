// A scripted language-server client for the tests: starts `lumov-dev lsp`
// with pipes on its standard input and output and speaks the protocol's
// framed JSON-RPC messages to it, one message at a time, as an editor does.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumov::testing {

using json = nlohmann::json;

class TLspClient {
 public:
  // Starts the server (extra arguments after "lsp").
  explicit TLspClient(const std::vector<std::string>& args = {});
  ~TLspClient();
  TLspClient(const TLspClient&) = delete;
  TLspClient& operator=(const TLspClient&) = delete;

  // initialize (with the kernel library of the build folder unless options
  // name another home) and initialized; answers the initialize result.
  json Initialize(json capabilities = json::object(), json options = json::object(),
                  json rootUri = nullptr);
  void SendRaw(const std::string& bytes);
  void Send(const json& message);
  void Notify(const std::string& method, json params);
  // Sends a request and answers its response; notifications that come
  // first are kept for WaitNotification.
  json Request(const std::string& method, json params);
  // The next message from the server (null at the end of its output).
  json Read();
  // The next publishDiagnostics for uri (kept ones first).
  json WaitDiagnostics(const std::string& uri);
  // The next notification of the method (kept ones first); its params.
  json WaitNotification(const std::string& method);
  // shutdown and exit; answers the server's exit status.
  int Finish();
  // Closes the server's input and answers its exit status.
  int CloseAndWait();

  // Opens a document with the text of a file (or the text given).
  void Open(const std::string& path, const std::string& text);

 private:
  bool Fill();

  pid_t pid_ = -1;
  int in_ = -1;   // the server's standard input
  int out_ = -1;  // its standard output
  std::string buffer_;
  int nextId_ = 1;
  std::vector<json> kept_;
};

std::string FileUri(const std::string& path);

}  // namespace lumov::testing
