// The language server's session: the life cycle of the protocol
// (initialize, initialized, shutdown, exit), the dispatch of requests and
// notifications to the handlers that the lsp_*.cpp files register, the
// answers for what is not a valid request, cancellation, and the delayed
// checking of changed documents.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>

#include "app/dev/lsp_transport.h"
#include "app/dev/lsp_workspace.h"

namespace lumov {

// Raised by a handler to answer its request with an error.
struct TLspError {
  int code;
  std::string message;
};

inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;
inline constexpr int kRequestCancelled = -32800;

class TLspServer;
using TRequestHandler = TJson (*)(TLspServer& server, const TJson& params);
using TNotificationHandler = void (*)(TLspServer& server, const TJson& params);

struct TLspRequestRegistration {
  TLspRequestRegistration(const char* method, TRequestHandler handler);
};
struct TLspNotificationRegistration {
  TLspNotificationRegistration(const char* method, TNotificationHandler handler);
};

class TLspServer {
 public:
  TLspServer(TLspTransport& transport, std::string defaultHome);
  // Serves until exit (or the end of input); answers the exit status.
  int Run();

  TLspWorkspace workspace;
  TPositionEncoding encoding = TPositionEncoding::kUtf16;
  TJson clientCapabilities = TJson::object();

  void Notify(const std::string& method, TJson params);
  // Checks the source after the delay, unless it changes again before.
  void ScheduleCheck(const std::string& path);
  void ForgetChecks(const std::string& path);

  // Helpers of the handlers; a missing or malformed part of the params
  // raises an invalid-params error.
  std::string PathOf(const TJson& textDocument);
  TJson Range(const TTextView& view, size_t from, size_t to) const;
  TJson Location(const std::string& path, size_t from, size_t to);
  TLspPosition PositionParam(const TJson& position) const;
  std::string UriOf(const std::string& path) const;
  bool ClientSupports(std::initializer_list<const char*> path) const;
  // Whether the list of formats at path holds "markdown".
  bool ClientOffersMarkdown(std::initializer_list<const char*> path) const;
  // Doc text in the form the client reads: Markdown when it offers it.
  TJson Markup(const std::string& markdown, bool offered) const;

 private:
  void Handle(const TJson& message, TJson* batchReplies);
  TJson Initialize(const TJson& params);
  void Reply(const TJson& id, TJson result, TJson* batch);
  void ReplyError(const TJson& id, int code, const std::string& message, TJson* batch);
  void RunDueChecks(bool all);
  void Check(const std::string& path);

  TLspTransport& transport_;
  std::string defaultHome_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exit_ = false;
  // Long enough to gather the changes of a burst of typing, short enough that
  // errors show while the hands rest.
  std::chrono::milliseconds delay_{25};
  std::map<std::string, std::chrono::steady_clock::time_point> due_;
  // What each document's last check reported on, to clear what it no longer does.
  std::map<std::string, std::set<std::string>> reported_;
};

}  // namespace lumov
