/*
 * Serves a JSON-RPC 2.0 language-server session in one loop that takes a message or wakes when a
 * delayed check is due. Messages go through the protocol's life-cycle rules first, and whatever is
 * left is looked up by name in two tables that registration objects fill. A handler gets the
 * server itself, reads and changes its workspace, and returns a result or throws, which becomes an
 * error reply. Diagnostics are pushed separately: scheduling records a due time per path, and the
 * loop later runs the check and remembers which files it reported on, so that stale marks can be
 * cleared.
 */
#include "app/dev/lsp_server.h"

#include <algorithm>
#include <cstdio>

#include "app/dev/dev_session.h"
#include "app/dev/lsp_diagnostics.h"

namespace lumov {
namespace {

// A function-local static is built on its first use, so a registration object constructed during
// the static initialization of another source finds a ready map whatever the order of
// initialization.
std::map<std::string, TRequestHandler>& Requests() {
  static std::map<std::string, TRequestHandler> handlers;
  return handlers;
}
std::map<std::string, TNotificationHandler>& Notifications() {
  static std::map<std::string, TNotificationHandler> handlers;
  return handlers;
}

// The kUtf16 case breaks out to the shared return, so the function also returns a name for a value
// outside the enumeration.
const char* EncodingName(TPositionEncoding encoding) {
  switch (encoding) {
    case TPositionEncoding::kUtf8:
      return "utf-8";
    case TPositionEncoding::kUtf32:
      return "utf-32";
    case TPositionEncoding::kUtf16:
      break;
  }
  return "utf-16";
}

// Null, boolean, fractional and structured ids are refused: 7 and "a" pass, 1.5 does not.
bool IsValidId(const TJson& id) {
  return id.is_string() || id.is_number_integer() || id.is_number_unsigned();
}

}  // namespace

// Assignment through the index means that a second registration under the same name replaces the
// first.
TLspRequestRegistration::TLspRequestRegistration(const char* method, TRequestHandler handler) {
  Requests()[method] = handler;
}
// Names entered here are reached only by messages without an id; the same name sent with an id is
// looked up among the requests instead.
TLspNotificationRegistration::TLspNotificationRegistration(const char* method,
                                                           TNotificationHandler handler) {
  Notifications()[method] = handler;
}

// The transport is kept by reference and must outlive the server.
TLspServer::TLspServer(TLspTransport& transport, std::string defaultHome)
    : transport_(transport), defaultHome_(std::move(defaultHome)) {}

int TLspServer::Run() {
  while (!exit_) {
    // The earliest due time bounds the wait; with no check pending it stays empty and the wait has
    // no deadline.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    for (const auto& [path, when] : due_) {
      if (!deadline || when < *deadline) deadline = when;
    }
    std::optional<TIncoming> in = transport_.Next(deadline);
    // No message means the wait ended at the deadline, so the due checks run and the next deadline
    // is worked out afresh.
    if (!in) {
      RunDueChecks(false);
      continue;
    }
    if (in->kind == TIncoming::TKind::kEnd) break;
    if (in->kind == TIncoming::TKind::kParseError) {
      ReplyError(nullptr, kParseError, "Parse error: " + in->problem, nullptr);
      continue;
    }
    if (in->message.is_array()) {
      if (in->message.empty()) {
        ReplyError(nullptr, kInvalidRequest, "Invalid Request: an empty batch", nullptr);
        continue;
      }
      TJson replies = TJson::array();
      // Each element is handled in order and its reply is collected instead of sent. Notifications
      // add nothing, so a batch made only of them gets no answer at all.
      for (const TJson& m : in->message) Handle(m, &replies);
      if (!replies.empty()) transport_.Send(replies);
      continue;
    }
    Handle(in->message, nullptr);
    // A client that keeps talking does not hold back the checks that are due.
    RunDueChecks(false);
  }
  // Success needs a shutdown request to have been accepted before the exit notification or the end
  // of input; otherwise the status is 1.
  return shutdown_ ? 0 : 1;
}

// With a batch the reply is only appended, and Run sends the whole array later; a null batch means
// send now.
void TLspServer::Reply(const TJson& id, TJson result, TJson* batch) {
  TJson reply = {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
  if (batch) {
    batch->push_back(std::move(reply));
  } else {
    transport_.Send(reply);
  }
}

// The id is null when the message's own id could not be read or is not a valid one.
void TLspServer::ReplyError(const TJson& id, int code, const std::string& message, TJson* batch) {
  TJson reply = {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
  if (batch) {
    batch->push_back(std::move(reply));
  } else {
    transport_.Send(reply);
  }
}

void TLspServer::Notify(const std::string& method, TJson params) {
  transport_.Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void TLspServer::Handle(const TJson& message, TJson* batch) {
  // The object test must come first, because value() throws on anything that is not an object.
  if (!message.is_object() || message.value("jsonrpc", TJson()) != "2.0") {
    TJson id = message.is_object() && message.contains("id") && IsValidId(message["id"])
                   ? message["id"]
                   : TJson();
    ReplyError(id, kInvalidRequest, "Invalid Request: not a JSON-RPC 2.0 message", batch);
    return;
  }
  bool hasId = message.contains("id");
  if (!message.contains("method")) {
    // A response to a request of ours (the server sends none that wait).
    if (hasId && (message.contains("result") || message.contains("error"))) return;
    ReplyError(hasId && IsValidId(message["id"]) ? message["id"] : TJson(), kInvalidRequest,
               "Invalid Request: no method", batch);
    return;
  }
  if (!message["method"].is_string() || (hasId && !IsValidId(message["id"])) ||
      (message.contains("params") && !message["params"].is_object() &&
       !message["params"].is_array() && !message["params"].is_null())) {
    ReplyError(hasId && IsValidId(message["id"]) ? message["id"] : TJson(), kInvalidRequest,
               "Invalid Request: malformed method, id or params", batch);
    return;
  }
  const std::string method = message["method"];
  // A null params (which some clients send with shutdown and exit) is none.
  TJson params = message.value("params", TJson::object());
  if (params.is_null()) params = TJson::object();
  // The absence of an id is what makes a message a notification, and from here on nothing in this
  // branch may send a reply.
  if (!hasId) {
    if (method == "exit") {
      exit_ = true;
      return;
    }
    if (!initialized_ && method != "initialized") return;  // dropped before initialize
    auto it = Notifications().find(method);
    if (it == Notifications().end()) return;  // "$/..." and others may be ignored
    // With no reply to carry an error, failures go to stderr and the session goes on. TLspError is
    // not derived from std::exception and needs its own clause.
    try {
      it->second(*this, params);
    } catch (const TJson::exception& e) {
      std::fprintf(stderr, "lumov-dev lsp: %s: %s\n", method.c_str(), e.what());
    } catch (const TLspError& e) {
      std::fprintf(stderr, "lumov-dev lsp: %s: %s\n", method.c_str(), e.message.c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lumov-dev lsp: %s: %s\n", method.c_str(), e.what());
    }
    return;
  }
  const TJson& id = message["id"];
  // Cancellation is looked at once, before any life-cycle test or handler, so a cancelled
  // initialize or shutdown changes no state.
  if (transport_.TakeCancelled(id)) {
    ReplyError(id, kRequestCancelled, "the request was cancelled", batch);
    return;
  }
  if (method == "initialize") {
    if (initialized_) {
      ReplyError(id, kInvalidRequest, "the server is initialized already", batch);
      return;
    }
    // Initialize sets initialized_ itself near its end, so params refused at its start leave the
    // client free to try again.
    try {
      Reply(id, Initialize(params), batch);
    } catch (const TJson::exception& e) {
      ReplyError(id, kInvalidParams, std::string("Invalid params: ") + e.what(), batch);
    }
    return;
  }
  if (!initialized_) {
    ReplyError(id, kServerNotInitialized, "the server is not initialized", batch);
    return;
  }
  // Only requests are refused after shutdown; notifications have already been dispatched above.
  if (shutdown_) {
    ReplyError(id, kInvalidRequest, "the server is shutting down", batch);
    return;
  }
  if (method == "shutdown") {
    shutdown_ = true;
    Reply(id, nullptr, batch);
    return;
  }
  auto it = Requests().find(method);
  if (it == Requests().end()) {
    ReplyError(id, kMethodNotFound, "Method not found: " + method, batch);
    return;
  }
  // The JSON clause must stand before the std::exception clause, its base: otherwise a wrongly
  // typed field would be answered as an internal error instead of invalid params.
  try {
    Reply(id, it->second(*this, params), batch);
  } catch (const TLspError& e) {
    ReplyError(id, e.code, e.message, batch);
  } catch (const TJson::exception& e) {
    ReplyError(id, kInvalidParams, std::string("Invalid params: ") + e.what(), batch);
  } catch (const std::exception& e) {
    ReplyError(id, kInternalError, e.what(), batch);
  }
}

TJson TLspServer::Initialize(const TJson& params) {
  // The JSON library's own exception type is thrown so that Handle answers it as invalid params,
  // like a field of the wrong type.
  if (!params.is_object())
    throw TJson::type_error::create(302, "params must be an object", nullptr);
  clientCapabilities = params.value("capabilities", TJson::object());
  if (!clientCapabilities.is_object()) clientCapabilities = TJson::object();
  // The first encoding the client offers that we speak; UTF-16 otherwise.
  if (ClientSupports({"general", "positionEncodings"})) {
    // The client's order decides: ["utf-32", "utf-8"] selects UTF-32, while ["utf-16", "utf-8"]
    // stops at once and keeps the default.
    for (const TJson& e : clientCapabilities["general"]["positionEncodings"]) {
      if (e == "utf-16") break;
      if (e == "utf-8") {
        encoding = TPositionEncoding::kUtf8;
        break;
      }
      if (e == "utf-32") {
        encoding = TPositionEncoding::kUtf32;
        break;
      }
    }
  }
  std::string home = defaultHome_;
  TJson options = params.value("initializationOptions", TJson::object());
  if (options.is_object()) {
    if (options.contains("home") && options["home"].is_string()) home = options["home"];
    // A negative, fractional or non-numeric delay is ignored and the default of 25 ms stays.
    if (options.contains("diagnosticDelay") && options["diagnosticDelay"].is_number_unsigned()) {
      delay_ = std::chrono::milliseconds(options["diagnosticDelay"].get<unsigned>());
    }
  }
  // A null rootUri, or a URI that yields no path, adds no root.
  auto addRoot = [this](const TJson& uri) {
    if (!uri.is_string()) return;
    std::string path = UriToPath(uri.get<std::string>());
    if (!path.empty()) workspace.roots.push_back(path);
  };
  // An array of folders wins even when it is empty; rootUri is read only when workspaceFolders is
  // absent or not an array.
  if (params.contains("workspaceFolders") && params["workspaceFolders"].is_array()) {
    for (const TJson& f : params["workspaceFolders"]) {
      if (f.is_object() && f.contains("uri")) addRoot(f["uri"]);
    }
  } else if (params.contains("rootUri")) {
    addRoot(params["rootUri"]);
  }

  static TDevSession session;  // the booted tree lives to the end of the program
  std::vector<std::string> none;
  // The argument vector needs writable characters, so the home is copied into a string that lives
  // past the call.
  std::string homeArg = home;
  char a0[] = "lsp";
  char a1[] = "--home";
  char* argv[] = {a0, a1, homeArg.data()};
  // With no home the count is 1, which hides "--home" and its empty value from the parser.
  session.ParseArguments(home.empty() ? 1 : 3, argv, none);
  // A failed boot is logged but does not end the session; initialization goes on with whatever
  // classes can be read.
  if (!session.Boot()) {
    std::fprintf(stderr, "lumov-dev lsp: the kernel library below %s did not boot\n", home.c_str());
  }
  workspace.ReadKernelClasses();
  initialized_ = true;
  if (workspace.kernelClasses.empty()) {
    std::string text = "no kernel library below " +
                       (home.empty() ? std::string("the program's folder") : home) +
                       ": its classes are unknown (initializationOptions.home names the folder "
                       "that holds Kernel/)";
    std::fprintf(stderr, "lumov-dev lsp: %s\n", text.c_str());
    // This goes out directly, so the client receives it before the reply to initialize. Type 2 is
    // the protocol's warning level.
    Notify("window/logMessage", {{"type", 2}, {"message", text}});
  }

  // Each provider named here needs a request handler registered under its method, or the client is
  // told "Method not found". A "change" of 2 asks for incremental edits rather than full texts.
  TJson capabilities = {
      {"positionEncoding", EncodingName(encoding)},
      {"textDocumentSync",
       {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
      {"completionProvider", {{"triggerCharacters", {".", "$", "("}}, {"resolveProvider", false}}},
      {"hoverProvider", true},
      {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"documentSymbolProvider", true},
      {"workspaceSymbolProvider", true},
      {"documentFormattingProvider", true},
      {"renameProvider", true},
  };
  return {{"capabilities", capabilities},
          {"serverInfo", {{"name", "lumov-dev lsp"}, {"version", "1"}}}};
}

// Walks down one key at a time; a missing key or a non-object on the way means no. At the end null
// and false also mean no, while an empty object counts as support.
bool TLspServer::ClientSupports(std::initializer_list<const char*> path) const {
  const TJson* at = &clientCapabilities;
  for (const char* key : path) {
    if (!at->is_object() || !at->contains(key)) return false;
    at = &(*at)[key];
  }
  return !at->is_null() && !(at->is_boolean() && !at->get<bool>());
}

bool TLspServer::ClientOffersMarkdown(std::initializer_list<const char*> path) const {
  const TJson* at = &clientCapabilities;
  for (const char* key : path) {
    if (!at->is_object() || !at->contains(key)) return false;
    at = &(*at)[key];
  }
  if (!at->is_array()) return false;
  for (const TJson& format : *at) {
    if (format == "markdown") return true;
  }
  return false;
}

// The text is the same in both forms; only the declared kind differs.
TJson TLspServer::Markup(const std::string& markdown, bool offered) const {
  if (offered) return {{"kind", "markdown"}, {"value", markdown}};
  return {{"kind", "plaintext"}, {"value", markdown}};
}

// A throw here reaches Handle, which turns it into the error reply for a request or a log line for
// a notification.
std::string TLspServer::PathOf(const TJson& textDocument) {
  if (!textDocument.is_object() || !textDocument.contains("uri") ||
      !textDocument["uri"].is_string()) {
    throw TLspError{kInvalidParams, "Invalid params: textDocument.uri is missing"};
  }
  std::string path = UriToPath(textDocument["uri"].get<std::string>());
  if (path.empty()) throw TLspError{kInvalidParams, "Invalid params: not a file URI"};
  return path;
}

TLspPosition TLspServer::PositionParam(const TJson& position) const {
  if (!position.is_object() || !position.contains("line") || !position.contains("character") ||
      !position["line"].is_number_integer() || !position["character"].is_number_integer()) {
    throw TLspError{kInvalidParams, "Invalid params: a position needs line and character"};
  }
  return {position["line"].get<int>(), position["character"].get<int>()};
}

// Offsets index the view's text and are converted with the encoding agreed in Initialize, so a
// range must be built from the view its offsets belong to.
TJson TLspServer::Range(const TTextView& view, size_t from, size_t to) const {
  TLspPosition a = view.PositionOf(from, encoding);
  TLspPosition b = view.PositionOf(to, encoding);
  return {{"start", {{"line", a.line}, {"character", a.character}}},
          {"end", {{"line", b.line}, {"character", b.character}}}};
}

TJson TLspServer::Location(const std::string& path, size_t from, size_t to) {
  const TClassInfo* info = workspace.Info(path);
  // Without class information there is no text to measure, so the location points at the start of
  // the file and the offsets are ignored.
  if (!info) return {{"uri", UriOf(path)}, {"range", Range(TTextView::FromKernel(""), 0, 0)}};
  return {{"uri", UriOf(path)}, {"range", Range(info->view, from, to)}};
}

// An open document answers with the URI stored for it rather than one rebuilt from its path.
std::string TLspServer::UriOf(const std::string& path) const {
  auto it = workspace.documents.find(path);
  return it != workspace.documents.end() ? it->second.uri : PathToUri(path);
}

void TLspServer::ScheduleCheck(const std::string& path) {
  // Overwriting the time restarts the wait: with 25 ms, changes at 0, 10 and 20 ms lead to one
  // check, due at 45 ms.
  due_[path] = std::chrono::steady_clock::now() + delay_;
}

// Call this after the document has left the workspace: a path that still counts as open is skipped
// below and keeps its marks.
void TLspServer::ForgetChecks(const std::string& path) {
  due_.erase(path);
  // What was shown for a closed document (and for the files its checks
  // reported on that are not open) is cleared.
  std::set<std::string> shown = reported_[path];
  shown.insert(path);
  for (const std::string& reported : shown) {
    if (!workspace.Document(reported)) {
      Notify("textDocument/publishDiagnostics",
             {{"uri", UriOf(reported)}, {"diagnostics", TJson::array()}});
    }
  }
  reported_.erase(path);
}

void TLspServer::RunDueChecks(bool all) {
  auto now = std::chrono::steady_clock::now();
  // The due paths are gathered first because erasing from due_ while looping over it would
  // invalidate the loop's iterator.
  std::vector<std::string> due;
  for (const auto& [path, when] : due_) {
    if (all || when <= now) due.push_back(path);
  }
  for (const std::string& path : due) {
    due_.erase(path);
    // A document closed since it was scheduled is dropped without a check.
    if (workspace.Document(path)) Check(path);
  }
}

// Publishes the errors grouped by file, since checking one source may report on others too. A file
// listed with no errors still gets an empty array, which clears its earlier marks.
void TLspServer::Check(const std::string& path) {
  std::map<std::string, std::vector<TSourceError>> errors;
  try {
    errors = CheckSource(workspace, path);
  } catch (const std::exception& e) {
    // Nothing a source holds may end the server: the check is skipped.
    std::fprintf(stderr, "lumov-dev lsp: checking %s: %s\n", path.c_str(), e.what());
    // Returning here leaves reported_ as it was, so a later check can still clear what the last
    // successful one showed.
    return;
  }
  std::set<std::string> now;
  for (const auto& [file, list] : errors) {
    const TClassInfo* info = workspace.Info(file);
    // Offsets cannot become positions without the file's text. The file also stays out of the new
    // set, so the loop below treats it as no longer reported.
    if (!info) continue;
    TJson diagnostics = TJson::array();
    for (const TSourceError& e : list) {
      diagnostics.push_back({{"range", Range(info->view, e.offset, e.offset + e.length)},
                             {"severity", 1},
                             {"source", "lumov"},
                             {"message", e.message}});
    }
    TJson params = {{"uri", UriOf(file)}, {"diagnostics", diagnostics}};
    // Only an open document has a version to tie the diagnostics to.
    if (TOpenDocument* doc = workspace.Document(file)) params["version"] = doc->version;
    Notify("textDocument/publishDiagnostics", std::move(params));
    now.insert(file);
  }
  // Compares with the previous check: if that one reported on A and B and this one only on A, B
  // gets an empty list, provided it is not open.
  for (const std::string& before : reported_[path]) {
    if (!now.count(before) && !workspace.Document(before)) {
      Notify("textDocument/publishDiagnostics",
             {{"uri", UriOf(before)}, {"diagnostics", TJson::array()}});
    }
  }
  // The set is replaced only after the comparison above, which needs the old one.
  reported_[path] = std::move(now);
}

}  // namespace lumov
