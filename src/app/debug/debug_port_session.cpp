/*
 * Serves one debugger over a loopback TCP connection, turning its requests into calls on
 * SourceDebugger() and sending results, stops and console text back. Listen comes first, then
 * WaitForConfiguration, which accepts the connection and handles requests until the debugger has
 * finished its setup. After that Poll handles what has arrived without blocking, while Stopped
 * blocks and handles requests until one resumes the game. All three loops go through Handle, which
 * steers them by setting configured_, resumed_ and ended_. Finish undoes the connection and the
 * console hook.
 */
#include "app/debug/debug_port_session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "host/kernel_settings.h"
#include "platform/core/text_codec.h"
#include "runtime/vm/kernel_host.h"

namespace lumov {
namespace {

// The console as the session sees it: prints, warnings and shown errors go
// to the debugger as output events and then on to the host it stands in
// front of (the player's own host is installed in front of this one and
// hands its console on to it).
class TOutputHost final : public TKernelHost {
 public:
  // Only references are kept, so both the session and the next host must outlive this object.
  TOutputHost(TDebugPortSession& session, TKernelHost& next) : session_(session), next_(next) {}
  // Console lines are passed on only; the debugger does not get them.
  void ConsoleLine(std::string_view text) override { next_.ConsoleLine(text); }
  void ScriptPrint(std::string_view text) override {
    // JSON text has to be UTF-8, so the debugger gets a converted copy while the next host
    // receives the original CP932 bytes.
    session_.Output("stdout", Cp932ToUtf8(text));
    next_.ScriptPrint(text);
  }
  void Warning(std::string_view text) override {
    session_.Output("stderr", Cp932ToUtf8(text));
    next_.Warning(text);
  }
  void MessageBox(std::string_view text) override {
    session_.Output("stderr", Cp932ToUtf8(text));
    next_.MessageBox(text);
  }

 private:
  TDebugPortSession& session_;
  TKernelHost& next_;
};

const char* ReasonText(TStopReason reason) {
  switch (reason) {
    case TStopReason::kBreakpoint:
      return "breakpoint";
    case TStopReason::kStep:
      return "step";
    case TStopReason::kPause:
      return "pause";
    case TStopReason::kEntry:
      return "entry";
  }
  return "pause";
}

// The three argument readers treat a value of the wrong type like a missing one, so a malformed
// request yields a fallback instead of a JSON exception.
std::string StringArg(const TJson& args, const char* name) {
  auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// For "line", 12 gives 12, while the string "12" or the number 12.0 gives the fallback.
int64_t IntArg(const TJson& args, const char* name, int64_t otherwise = 0) {
  auto it = args.find(name);
  return it != args.end() && it->is_number_integer() ? it->get<int64_t>() : otherwise;
}

bool BoolArg(const TJson& args, const char* name, bool otherwise = false) {
  auto it = args.find(name);
  return it != args.end() && it->is_boolean() ? it->get<bool>() : otherwise;
}

}  // namespace

TDebugPortSession::TDebugPortSession() {
  // A debugger that goes away must not end the game with a signal.
  std::signal(SIGPIPE, SIG_IGN);
}

// Finish runs before the members are destroyed, so that the kernel is not left with outputHost_ as
// its current host.
TDebugPortSession::~TDebugPortSession() {
  Finish();
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool TDebugPortSession::Listen(int port, std::string& error) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    error = std::string("cannot open the debug port: ") + std::strerror(errno);
    return false;
  }
  // Lets the port be bound again soon after an earlier run, while old connections on it still
  // linger in the system.
  int on = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // Only this machine: a debugger can read and change everything the game holds.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 1) != 0) {
    error = "cannot listen on 127.0.0.1 port " + std::to_string(port) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Blocks twice: first for a connection, then for the requests up to configurationDone. False means
// that accepting failed or that the session ended before its setup was complete.
bool TDebugPortSession::WaitForConfiguration() {
  while (!channel_) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The port is bound to the loopback address; a peer from elsewhere is
    // refused all the same.
    if (peer.sin_family != AF_INET || (ntohl(peer.sin_addr.s_addr) >> 24) != 127) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    // One socket serves both directions. The channel does not close its descriptor, so fd_ keeps
    // it for Finish.
    channel_ = std::make_unique<TDapChannel>(fd, fd);
  }
  // The hook is put in once; a second one would stand in front of the first and send each print to
  // the debugger twice.
  if (!outputHost_) {
    previousHost_ = &KernelHost();
    outputHost_ = std::make_unique<TOutputHost>(*this, *previousHost_);
    SetKernelHost(outputHost_.get());
  }
  SourceDebugger().Install(this);
  while (!configured_ && !ended_) {
    std::optional<TJson> message = channel_->Read();
    if (!message) {
      EndSession();
      break;
    }
    Handle(*message);
  }
  return configured_ && !ended_;
}

// Can be called more than once, as happens when Detach is followed by the destructor: each step
// checks what is still there. outputHost_ itself is kept alive, because a host installed in front
// of it may still hand its console on; with channel_ gone it merely passes text along.
void TDebugPortSession::Finish() {
  if (outputHost_ && &KernelHost() == outputHost_.get()) SetKernelHost(previousHost_);
  // The kernel's end may have taken the engine already; none is made anew.
  if (auto* engine = kernel_detail::part<TSourceDebugger>) engine->Uninstall();
  channel_.reset();
  if (fd_ >= 0) {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
  }
}

// Ends debugging but not the game: unlike EndSession, it leaves exitRequested alone. Setting
// ended_ also releases the loop in Stopped if the request came during a stop.
void TDebugPortSession::Detach() {
  if (ended_) return;
  ended_ = true;
  // The breakpoints go before the game continues, since nobody would be left to resume it after
  // another hit.
  for (const TBreakpoint& b : SourceDebugger().Breakpoints())
    SourceDebugger().RemoveBreakpoint(b.id);
  SourceDebugger().Continue();
  SourceDebugger().Uninstall();
  Finish();
}

// Reached both by request and by the loss of the stream; the ended_ check makes the second arrival
// do nothing. The connection stays open until Finish.
void TDebugPortSession::EndSession() {
  if (ended_) return;
  ended_ = true;
  // The debugger is gone or asked to end: the game ends too.
  SourceDebugger().Continue();
  SourceDebugger().Uninstall();
  KernelSettings().exitRequested = true;
}

// Answers one request; request_seq repeats the request's own number so that the debugger can match
// the two. An empty body or message is left out of the JSON.
void TDebugPortSession::Respond(const TJson& request, bool success, TJson body,
                                const std::string& message) {
  if (!channel_) return;
  // Responses and events draw on the same counter, so the numbers rise across everything sent.
  TJson response = {{"seq", seq_++},
                    {"type", "response"},
                    {"request_seq", request.value("seq", 0)},
                    {"success", success},
                    {"command", request.value("command", "")}};
  if (!body.empty()) response["body"] = std::move(body);
  if (!message.empty()) response["message"] = message;
  channel_->Write(response);
}

// Does nothing without a channel, so console text may arrive before a debugger connects or after
// Finish.
void TDebugPortSession::Event(const std::string& name, TJson body) {
  if (!channel_) return;
  TJson event = {{"seq", seq_++}, {"type", "event"}, {"event", name}};
  if (!body.empty()) event["body"] = std::move(body);
  channel_->Write(event);
}

void TDebugPortSession::Output(const std::string& category, const std::string& utf8Text) {
  // The newline is added here because the debugger joins output texts as they come.
  Event("output", {{"category", category}, {"output", utf8Text + "\n"}});
}

TJson TDebugPortSession::Source(const std::string& path) const {
  // The name is the last part of the path: "/game/Main.lumov" is shown as "Main.lumov".
  return {{"name", std::filesystem::path(path).filename().string()}, {"path", path}};
}

// Holds its caller until the debugger continues, steps or ends the session, which is what keeps
// the game stopped. Losing the stream ends the session as well, so the wait cannot outlast the
// debugger.
void TDebugPortSession::Stopped(const TStopInfo& stop) {
  TJson body = {{"reason", ReasonText(stop.reason)},
                {"threadId", stop.threadId},
                {"allThreadsStopped", true}};
  // The braces make a one-element array: breakpoint 3 is sent as [3].
  if (stop.reason == TStopReason::kBreakpoint) body["hitBreakpointIds"] = {stop.breakpointId};
  Event("stopped", body);
  // The previous resume left this true; without the reset the loop would be skipped and the game
  // would run on at once.
  resumed_ = false;
  while (!resumed_ && !ended_) {
    std::optional<TJson> message = channel_ ? channel_->Read() : std::nullopt;
    if (!message) {
      EndSession();
      break;
    }
    Handle(*message);
  }
}

void TDebugPortSession::Poll() {
  // channel_ is tested on each round because Handle may detach, which destroys it.
  while (channel_ && !ended_) {
    std::optional<TJson> message = channel_->ReadReady();
    if (!message) break;
    Handle(*message);
  }
  // Looked at only after the buffered messages are handled, so a last request sent just before the
  // debugger closed still takes effect.
  if (channel_ && channel_->Closed()) EndSession();
}

// The id is the one given in the setBreakpoints answer, so the debugger updates the breakpoint it
// already shows.
void TDebugPortSession::BreakpointChanged(const TBreakpoint& b) {
  Event("breakpoint", {{"reason", "changed"}, {"breakpoint", BreakpointBody(b)}});
}

TJson TDebugPortSession::BreakpointBody(const TBreakpoint& b) const {
  TJson body = {{"id", b.id},
                {"verified", b.verified},
                {"line", ClientLine(b.line)},
                {"source", Source(b.path)}};
  if (!b.verified) body["message"] = "not loaded yet: the line is checked when its class loads";
  return body;
}

// Every request gets exactly one response, failed ones included, since a debugger waits for it;
// messages of another type are dropped unanswered.
void TDebugPortSession::Handle(const TJson& request) {
  if (request.value("type", "") != "request") return;
  const std::string command = request.value("command", "");
  // args is an object in every case, so the branches can look up names even when the request has
  // no arguments.
  const TJson args = request.contains("arguments") && request["arguments"].is_object()
                         ? request["arguments"]
                         : TJson::object();
  if (command == "initialize") {
    linesStartAt1_ = BoolArg(args, "linesStartAt1", true);
    Respond(request, true,
            {{"supportsConfigurationDoneRequest", true},
             {"supportsConditionalBreakpoints", true},
             {"supportsHitConditionalBreakpoints", true},
             {"supportsEvaluateForHovers", true},
             {"supportsSetVariable", true},
             {"supportsTerminateRequest", true},
             {"exceptionBreakpointFilters", TJson::array()}});
    // Sent after the response, this event tells the debugger that it may now send breakpoints and
    // then configurationDone.
    Event("initialized");
  } else if (command == "launch" || command == "attach") {
    // Remembered for disconnect, which leaves an attached game running but ends a launched one.
    attached_ = command == "attach";
    SourceDebugger().SetStopOnEntry(BoolArg(args, "stopOnEntry"));
    Respond(request, true);
  } else if (command == "setBreakpoints") {
    std::string path = request["arguments"].value("source", TJson::object()).value("path", "");
    std::vector<TBreakpointRequest> requests;
    // The plain "lines" form is read only when there is no "breakpoints" array, and it carries no
    // conditions. With neither, requests stays empty.
    if (args.contains("breakpoints") && args["breakpoints"].is_array()) {
      for (const TJson& b : args["breakpoints"]) {
        requests.emplace_back(EngineLine(static_cast<int32_t>(IntArg(b, "line"))),
                              StringArg(b, "condition"), StringArg(b, "hitCondition"));
      }
    } else if (args.contains("lines") && args["lines"].is_array()) {
      for (const TJson& l : args["lines"]) {
        if (l.is_number_integer()) requests.emplace_back(EngineLine(l.get<int32_t>()));
      }
    }
    // Checked before the engine is called, so a refused request changes no breakpoints.
    if (path.empty()) {
      Respond(request, false, {}, "setBreakpoints needs source.path");
      return;
    }
    TJson list = TJson::array();
    for (const TBreakpoint& b : SourceDebugger().SetBreakpoints(path, requests)) {
      list.push_back(BreakpointBody(b));
    }
    Respond(request, true, {{"breakpoints", list}});
  } else if (command == "setExceptionBreakpoints" || command == "setFunctionBreakpoints") {
    // Nothing is set for these kinds; the empty list still completes the debugger's setup
    // sequence.
    Respond(request, true, {{"breakpoints", TJson::array()}});
  } else if (command == "configurationDone") {
    configured_ = true;
    Respond(request, true);
  } else if (command == "threads") {
    TJson list = TJson::array();
    for (const TThreadInfo& t : SourceDebugger().Threads()) {
      list.push_back({{"id", t.id}, {"name", t.name}});
    }
    Respond(request, true, {{"threads", list}});
  } else if (command == "stackTrace") {
    std::vector<TFrameInfo> frames =
        SourceDebugger().StackTrace(static_cast<uint32_t>(IntArg(args, "threadId")));
    // A negative start is raised to 0 before the cast, which would otherwise turn it into a huge
    // index.
    size_t start = static_cast<size_t>(std::max<int64_t>(0, IntArg(args, "startFrame")));
    int64_t levels = IntArg(args, "levels");
    TJson list = TJson::array();
    for (size_t i = start; i < frames.size(); ++i) {
      // A levels of 0 or less means no limit. With 10 frames, startFrame 2 and levels 3, frames 2,
      // 3 and 4 are sent and totalFrames is still 10.
      if (levels > 0 && static_cast<int64_t>(list.size()) >= levels) break;
      const TFrameInfo& f = frames[i];
      // The column is just the start of the line, counted from 1 or 0 as the debugger counts its
      // lines.
      TJson frame = {{"id", f.id},
                     {"name", f.name},
                     {"line", ClientLine(f.line)},
                     {"column", linesStartAt1_ ? 1 : 0}};
      if (!f.path.empty()) frame["source"] = Source(f.path);
      list.push_back(frame);
    }
    Respond(request, true, {{"stackFrames", list}, {"totalFrames", frames.size()}});
  } else if (command == "scopes") {
    TJson list = TJson::array();
    for (const TScopeInfo& s :
         SourceDebugger().Scopes(static_cast<int32_t>(IntArg(args, "frameId")))) {
      // Marking Globals as expensive asks the debugger not to fetch them until the user opens the
      // scope.
      TJson scope = {{"name", s.name},
                     {"variablesReference", s.reference},
                     {"expensive", s.name == "Globals"}};
      if (s.name == "Locals") scope["presentationHint"] = "locals";
      if (s.name == "Arguments") scope["presentationHint"] = "arguments";
      list.push_back(scope);
    }
    Respond(request, true, {{"scopes", list}});
  } else if (command == "variables") {
    TJson list = TJson::array();
    for (const TVariableInfo& v :
         SourceDebugger().Variables(static_cast<int32_t>(IntArg(args, "variablesReference")))) {
      list.push_back({{"name", v.name},
                      {"value", v.value},
                      {"type", v.type},
                      {"variablesReference", v.reference}});
    }
    Respond(request, true, {{"variables", list}});
  } else if (command == "setVariable") {
    TEvaluation e =
        SourceDebugger().SetVariable(static_cast<int32_t>(IntArg(args, "variablesReference")),
                                     StringArg(args, "name"), StringArg(args, "value"));
    if (!e.ok) {
      Respond(request, false, {}, e.error);
      return;
    }
    Respond(request, true,
            {{"value", e.value.value},
             {"type", e.value.type},
             {"variablesReference", e.value.reference}});
  } else if (command == "evaluate") {
    TEvaluation e = SourceDebugger().Evaluate(StringArg(args, "expression"),
                                              static_cast<int32_t>(IntArg(args, "frameId")));
    if (!e.ok) {
      Respond(request, false, {}, e.error);
      return;
    }
    Respond(request, true,
            {{"result", e.value.value},
             {"type", e.value.type},
             {"variablesReference", e.value.reference}});
  } else if (command == "continue") {
    SourceDebugger().Continue();
    // Stopped tests this once Handle returns, so the response below is still sent before the game
    // goes on.
    resumed_ = true;
    Respond(request, true, {{"allThreadsContinued", true}});
  } else if (command == "next" || command == "stepIn" || command == "stepOut") {
    auto thread = static_cast<uint32_t>(IntArg(args, "threadId"));
    // A step starts from a stopped place, so it is refused while the game runs.
    if (!SourceDebugger().IsStopped()) {
      Respond(request, false, {}, "the game is running");
      return;
    }
    if (command == "next") SourceDebugger().StepOver(thread);
    if (command == "stepIn") SourceDebugger().StepIn(thread);
    if (command == "stepOut") SourceDebugger().StepOut(thread);
    resumed_ = true;
    Respond(request, true);
  } else if (command == "pause") {
    // resumed_ is left alone: this only asks for a stop, and the stop itself is announced by
    // Stopped.
    SourceDebugger().Pause();
    Respond(request, true);
  } else if (command == "disconnect" && attached_ && !BoolArg(args, "terminateDebuggee")) {
    // A debugger that attached leaves the game running.
    Respond(request, true);
    // Must follow the response, because Detach drops the channel it is sent through.
    Detach();
  } else if (command == "disconnect" || command == "terminate") {
    Respond(request, true);
    EndSession();
  } else {
    Respond(request, false, {}, "unsupported request: " + command);
  }
}

}  // namespace lumov
