// The player's debug port: with --debug-port N the player listens on
// 127.0.0.1 port N (only this machine may connect), takes one debugger that
// speaks the Debug Adapter Protocol, lets it set breakpoints, and starts the
// game once it says its configuration is done. While the game runs, the
// session answers the debugger through the source debugger engine: stops
// become stopped events, prints and errors output events.
#pragma once

#include <memory>
#include <string>

#include "app/debug/dap_channel.h"
#include "host/ui/source_debugger.h"

namespace lumov {

class TKernelHost;

class TDebugPortSession final : public TDebugFrontEnd {
 public:
  TDebugPortSession();
  ~TDebugPortSession() override;

  // Listens on the loopback address; false with error when the port is taken.
  bool Listen(int port, std::string& error);
  // Waits for the debugger and serves it until its configuration is done;
  // false when it went away first (or asked to end).
  bool WaitForConfiguration();
  // The game's run has ended; the debugger's stream is closed.
  void Finish();

  void Stopped(const TStopInfo& stop) override;
  void Poll() override;
  bool WantsPolling() const override { return true; }
  void BreakpointChanged(const TBreakpoint& breakpoint) override;

  // A print, warning or error of the game, as an output event.
  void Output(const std::string& category, const std::string& utf8Text);

 private:
  void Handle(const TJson& request);
  void Respond(const TJson& request, bool success, TJson body = TJson::object(),
               const std::string& message = "");
  void Event(const std::string& name, TJson body = TJson::object());
  TJson Source(const std::string& path) const;
  TJson BreakpointBody(const TBreakpoint& b) const;
  int32_t ClientLine(int32_t line) const { return linesStartAt1_ ? line : line - 1; }
  int32_t EngineLine(int32_t line) const { return linesStartAt1_ ? line : line + 1; }
  void EndSession();
  // The debugger goes, the game stays (a disconnect after attach).
  void Detach();

  int listenFd_ = -1;
  int fd_ = -1;
  std::unique_ptr<TDapChannel> channel_;
  int64_t seq_ = 1;
  bool linesStartAt1_ = true;
  bool configured_ = false;
  bool resumed_ = false;
  bool attached_ = false;
  std::unique_ptr<TKernelHost> outputHost_;
  TKernelHost* previousHost_ = nullptr;
  bool ended_ = false;
};

}  // namespace lumov
