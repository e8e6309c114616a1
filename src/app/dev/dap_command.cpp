// lumov-dev dap: the debug adapter an editor starts. It speaks the Debug
// Adapter Protocol on standard input and output, answers initialize itself,
// and on launch starts the player beside it with a debug port on 127.0.0.1
// (on attach it connects to a player already waiting on one). From then on
// it carries the messages between the editor and the player, numbering what
// it sends itself, and tells the editor when the game has ended.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/debug/dap_channel.h"
#include "app/dev/dev_command.h"
#include "platform/core/executable_folder.h"

// Relays Debug Adapter Protocol messages between an editor on standard input and output and a
// player reached over a loopback socket. Until a player is connected, requests are answered here
// or queued; launch spawns a player and attach connects to a waiting one, and both then replay the
// saved initialize, the start request and the queue, in that order. After that a poll loop carries
// messages both ways and turns the player's standard error into output events. Whatever ends the
// loop, a child still running is stopped and reaped last.
extern char** environ;

namespace lumov {
namespace {

// A free port on the loopback address for the player to listen on.
int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  // The port is still zero here, so bind lets the system choose a free one and getsockname reads
  // it back. The socket is closed before returning so that the player can bind the same number.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

int ConnectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool IsLoopbackName(const std::string& host) {
  return host.empty() || host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// An empty path stays empty, which lets Launch notice a missing program. With base "/work",
// "a/../b" becomes "/work/b"; the normalizing is purely textual, so symbolic links are not
// resolved.
std::string Absolute(const std::string& path, const std::string& base) {
  if (path.empty()) return path;
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(base) / p;
  return p.lexically_normal().string();
}

class TAdapterRelay {
 public:
  // Ignoring SIGPIPE turns a write to a closed peer into an error instead of ending the process,
  // so StopChild still gets its turn.
  int Run() {
    ::signal(SIGPIPE, SIG_IGN);
    while (!done_) {
      if (!game_) {
        std::optional<TJson> message = client_.Read();
        if (!message) break;
        BeforeGame(*message);
      } else {
        Pump();
      }
    }
    StopChild();
    return 0;
  }

 private:
  // Overwrites any number the player gave, because the editor sees one stream made of the
  // adapter's and the player's messages: the initialize answer is 1, the initialized event 2, and
  // so on. A relayed response keeps its request_seq.
  void Send(TJson message) {
    message["seq"] = seq_++;
    client_.Write(message);
  }
  // A null or empty body and an empty message are left out of the response.
  void Respond(const TJson& request, bool success, TJson body = TJson::object(),
               const std::string& message = "") {
    TJson response = {{"type", "response"},
                      {"request_seq", request.value("seq", 0)},
                      {"success", success},
                      {"command", request.value("command", "")}};
    if (!body.empty()) response["body"] = std::move(body);
    if (!message.empty()) response["message"] = message;
    Send(response);
  }
  void Event(const std::string& name, TJson body = TJson::object()) {
    TJson event = {{"type", "event"}, {"event", name}};
    if (!body.empty()) event["body"] = std::move(body);
    Send(event);
  }

  // Requests before the game is there: initialize is answered here, the
  // configuration waits for the game.
  void BeforeGame(const TJson& message) {
    if (message.value("type", "") != "request") return;
    const std::string command = message.value("command", "");
    const TJson args = message.contains("arguments") && message["arguments"].is_object()
                           ? message["arguments"]
                           : TJson::object();
    if (command == "initialize") {
      // Kept so that Connected can replay it to the player, which has not been started or reached
      // yet.
      initialize_ = message;
      Respond(message, true,
              {{"supportsConfigurationDoneRequest", true},
               {"supportsConditionalBreakpoints", true},
               {"supportsHitConditionalBreakpoints", true},
               {"supportsEvaluateForHovers", true},
               {"supportsSetVariable", true},
               {"supportsTerminateRequest", true},
               {"exceptionBreakpointFilters", TJson::array()}});
      // Sent at once, so the editor may send its breakpoints and configurationDone before a player
      // exists; those land in queued_.
      Event("initialized");
    } else if (command == "launch") {
      std::string error;
      if (!Launch(args, error)) {
        Respond(message, false, {}, error);
        return;
      }
      // No success answer is sent here: the launch request is passed on and the player's own
      // response reaches the editor.
      Connected(message);
    } else if (command == "attach") {
      std::string host = args.value("host", "");
      // A missing or non-integer port becomes 0, which the range check below refuses.
      int port =
          args.contains("port") && args["port"].is_number_integer() ? args["port"].get<int>() : 0;
      if (!IsLoopbackName(host)) {
        Respond(message, false, {},
                "lumov-dev dap attaches only to a player on this machine "
                "(127.0.0.1), not to " +
                    host);
        return;
      }
      // The range is checked before ConnectLoopback narrows the number to 16 bits, where 65537
      // would turn into 1.
      int fd = port > 0 && port < 65536 ? ConnectLoopback(port) : -1;
      if (fd < 0) {
        Respond(message, false, {},
                "no player waits on 127.0.0.1 port " + std::to_string(port) +
                    " (start it with lumov --debug-port " + std::to_string(port) + ")");
        return;
      }
      gameFd_ = fd;
      game_ = std::make_unique<TDapChannel>(fd, fd);
      Connected(message);
    } else if (command == "disconnect" || command == "terminate") {
      Respond(message, true);
      done_ = true;
    } else {
      queued_.push_back(message);
    }
  }

  // Starts the player and returns true once game_ is connected. With cwd "/work" and program
  // "demo", the command line ends in "--debug-port N", an optional home, the extra arguments and
  // then "/work/demo".
  bool Launch(const TJson& args, std::string& error) {
    std::string cwd = std::filesystem::current_path().string();
    if (args.contains("cwd") && args["cwd"].is_string()) cwd = args["cwd"].get<std::string>();
    std::string program = Absolute(args.value("program", ""), cwd);
    if (program.empty()) {
      error = "launch needs a program: a page, a project file or a folder";
      return false;
    }
    int port = FreeLoopbackPort();
    if (port < 0) {
      error = "no free port on 127.0.0.1";
      return false;
    }
    std::vector<std::string> argv = {ExecutableFolder() + "/lumov", "--debug-port",
                                     std::to_string(port)};
    if (args.contains("home") && args["home"].is_string()) {
      argv.push_back("--home");
      argv.push_back(Absolute(args["home"].get<std::string>(), cwd));
    }
    if (args.contains("args") && args["args"].is_array()) {
      for (const TJson& a : args["args"]) {
        if (a.is_string()) argv.push_back(a.get<std::string>());
      }
    }
    argv.push_back(program);
    if (!Spawn(argv, error)) return false;
    // The player listens once it has read its command line.
    while (true) {
      // A refused connection just means the player is not listening yet, so it is tried again
      // every 10 ms until it succeeds or the player exits.
      int fd = ConnectLoopback(port);
      if (fd >= 0) {
        gameFd_ = fd;
        game_ = std::make_unique<TDapChannel>(fd, fd);
        return true;
      }
      int status = 0;
      // WNOHANG returns 0 while the player runs. Once it is reaped, child_ must be cleared, or
      // StopChild would signal a process id that is no longer ours.
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        DrainStderr();
        error = "the player ended before the debugger could connect";
        if (!stderrText_.empty()) error += ": " + stderrText_;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Both pipe ends are close-on-exec, so the child keeps just the copy on descriptor 2. The parent
  // closes its own write end after spawning; otherwise reading would never see the end of the
  // stream.
  bool Spawn(const std::vector<std::string>& argv, std::string& error) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      error = std::strerror(errno);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is the editor's protocol stream: the player's own
    // output goes nowhere (prints reach the editor as output events), its
    // standard error to the editor's console.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> args;
    // The pointers refer into argv's strings, which must stay alive and unchanged until
    // posix_spawn returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // posix_spawn returns the error number itself, so rc rather than errno goes to strerror.
    if (rc != 0) {
      ::close(pipeFds[0]);
      error = "cannot start " + argv[0] + ": " + std::strerror(rc);
      return false;
    }
    child_ = pid;
    stderrFd_ = pipeFds[0];
    launched_ = true;
    return true;
  }

  // The game is connected: it hears the editor's initialize (its answer was
  // given already), then the launch or attach and what waited for it.
  void Connected(const TJson& start) {
    if (!initialize_.is_null()) {
      game_->Write(initialize_);
      // Its answer and its initialized event were given by the adapter.
      for (int seen = 0; seen < 2;) {
        // Swallows the two messages the editor already has, in whichever order they come. Anything
        // else that arrives meanwhile is passed on, and a stream that ends early stops the wait.
        std::optional<TJson> m = game_->Read();
        if (!m) break;
        std::string kind = m->value("type", "");
        if ((kind == "response" && m->value("command", "") == "initialize") ||
            (kind == "event" && m->value("event", "") == "initialized")) {
          ++seen;
        } else {
          Send(*m);
        }
      }
    }
    game_->Write(start);
    for (const TJson& m : queued_) game_->Write(m);
    queued_.clear();
  }

  // Appends what is waiting in the pipe to stderrText_ without blocking: the zero-timeout poll
  // before each read is what guards against a wait. At the end of the stream the descriptor is
  // closed and set to -1.
  void DrainStderr() {
    if (stderrFd_ < 0) return;
    char chunk[4096];
    while (true) {
      pollfd p{stderrFd_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) break;
      ssize_t n = ::read(stderrFd_, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(stderrFd_);
        stderrFd_ = -1;
        break;
      }
      stderrText_.append(chunk, static_cast<size_t>(n));
    }
  }

  void ForwardStderr() {
    DrainStderr();
    size_t end;
    // Sends whole lines only, since a chunk may stop in mid-line or mid-character. From "ab\ncd"
    // the event carries "ab\n" and "cd" stays for the next call.
    while ((end = stderrText_.find('\n')) != std::string::npos) {
      Event("output", {{"category", "stderr"}, {"output", stderrText_.substr(0, end + 1)}});
      stderrText_.erase(0, end + 1);
    }
  }

  // The game's stream has ended: the editor hears the exit status.
  void GameEnded() {
    game_.reset();
    ::close(gameFd_);
    gameFd_ = -1;
    int exitCode = 0;
    if (child_ > 0) {
      int status = 0;
      // This wait blocks, because the player may close its stream shortly before it exits.
      if (::waitpid(child_, &status, 0) == child_) {
        // A player ended by a signal is reported the shell's way: signal 15 gives 143.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      child_ = -1;
    }
    // Comes after the wait, so the last text written before the exit is already in the pipe. A
    // final line without a newline is sent separately below.
    ForwardStderr();
    if (!stderrText_.empty()) {
      Event("output", {{"category", "stderr"}, {"output", stderrText_ + "\n"}});
      stderrText_.clear();
    }
    // A player this adapter started has exited; one it attached to may play
    // on: the session alone has ended.
    if (launched_) Event("exited", {{"exitCode", exitCode}});
    Event("terminated");
    gameOver_ = true;
    // The editor had already asked to disconnect, so no further request is awaited.
    if (disconnecting_) done_ = true;
  }

  void Pump() {
    if (gameOver_) {
      std::optional<TJson> message = client_.Read();
      if (!message) {
        done_ = true;
        return;
      }
      std::string command = message->value("command", "");
      if (message->value("type", "") != "request") return;
      if (command == "disconnect" || command == "terminate") {
        Respond(*message, true);
        done_ = true;
      } else {
        Respond(*message, false, {}, "the game has ended");
      }
      return;
    }
    pollfd fds[3] = {{client_.ReadFd(), POLLIN, 0}, {gameFd_, POLLIN, 0}, {stderrFd_, POLLIN, 0}};
    // Messages already buffered in a channel do not make its descriptor readable, so polling now
    // could sleep while input is waiting. When poll is skipped, revents stays zero and standard
    // error waits for a later pass.
    if (!client_.HasInput() && !game_->HasInput()) {
      int rc = ::poll(fds, stderrFd_ >= 0 ? 3 : 2, -1);
      if (rc < 0 && errno != EINTR) {
        done_ = true;
        return;
      }
    }
    if (stderrFd_ >= 0 && (fds[2].revents & (POLLIN | POLLHUP))) ForwardStderr();
    // The editor's messages go on with their own seq, so that the player's responses refer to
    // numbers the editor knows.
    while (std::optional<TJson> m = client_.ReadReady()) {
      if (m->value("command", "") == "disconnect") disconnecting_ = true;
      game_->Write(*m);
    }
    if (client_.Closed()) {
      // The editor is gone: so is the game.
      done_ = true;
      return;
    }
    while (std::optional<TJson> m = game_->ReadReady()) Send(*m);
    // Tested after the remaining messages were sent, so the player's last events reach the editor
    // before terminated does.
    if (game_->Closed()) GameEnded();
  }

  // Does nothing for an attached player or one already reaped, as child_ is -1 then. Otherwise it
  // asks the player to end and waits, leaving no zombie.
  void StopChild() {
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      int status = 0;
      ::waitpid(child_, &status, 0);
      child_ = -1;
    }
  }

  TDapChannel client_{0, 1};
  std::unique_ptr<TDapChannel> game_;
  int gameFd_ = -1;
  int stderrFd_ = -1;
  // Positive only while a spawned player has not been reaped.
  pid_t child_ = -1;
  int64_t seq_ = 1;
  TJson initialize_;
  std::vector<TJson> queued_;
  std::string stderrText_;
  bool gameOver_ = false;
  // Stays true after child_ is cleared, which is how GameEnded knows to send the exited event.
  bool launched_ = false;
  bool disconnecting_ = false;
  bool done_ = false;
};

int RunDap(int /*argc*/, char** /*argv*/) {
  TAdapterRelay relay;
  return relay.Run();
}

TDevCommandRegistration registration{
    {"dap", "dap", "debug adapter for editors (Debug Adapter Protocol on stdin/stdout)", RunDap}};

}  // namespace
}  // namespace lumov
