// A scripted editor for the debug adapter: starts `lumov-dev dap` with pipes
// on its standard input and output and exchanges the protocol's messages
// (Content-Length framed JSON) with it, one at a time.
#pragma once

#include <sys/types.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumov::testing {

using TJson = nlohmann::json;

class TDapClient {
 public:
  TDapClient();
  ~TDapClient();

  // Sends a request; answers its seq.
  int64_t Request(const std::string& command, const TJson& arguments = TJson::object());
  // The next message; a null value when the adapter's output ended.
  TJson Next();
  // Reads until a message matches; every message read is kept in seen.
  TJson Until(const std::function<bool(const TJson&)>& match);
  TJson Response(int64_t requestSeq);
  TJson Event(const std::string& name);
  // Sends the request and waits for its response.
  TJson Call(const std::string& command, const TJson& arguments = TJson::object());
  // Closes the adapter's input and answers its exit status.
  int Finish();

  std::vector<TJson> seen;

 private:
  pid_t pid_ = -1;
  int toAdapter_ = -1;
  int fromAdapter_ = -1;
  int64_t seq_ = 1;
  std::string buffer_;
};

}  // namespace lumov::testing
