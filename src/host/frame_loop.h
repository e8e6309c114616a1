// The frame loop: the application's idle step. Each call works out how many
// frame periods have passed since the last frame boundary, runs the page's
// root process once per due frame (at most the catch-up cap), lets only the
// last of those runs draw, ticks the sequencer and presents the frame. It
// pauses the game while execution is off or the window inactive, turns errors
// that reach it into messages, and carries out page switches scripts asked for.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "host/ui/debugger_state.h"

namespace lumov {

// An invalid operation of the window system (a drawing failure): the frame
// loop suspends drawing and only prints the message.
class EInvalidOperation : public std::exception {
 public:
  explicit EInvalidOperation(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// What the frame loop drives. The player implements it over the interpreter,
// the main window and the sequencer; tests put their own in its place.
class TFrameHost {
 public:
  virtual ~TFrameHost() = default;
  // The frame clock's time source, in milliseconds.
  virtual long double Now() = 0;
  virtual bool HasRootProcess() = 0;
  // Runs the root process with the frame budget.
  virtual void RunRootProcess() = 0;
  // After RunRootProcess: the run used up its budget in the middle of a game
  // frame (the root neither suspended nor ended), so the frame goes on in the
  // next run and the picture drawn so far is not complete.
  virtual bool RootFrameOpen() { return false; }
  // Sets the global $_doDraw.
  virtual void SetDoDraw(int32_t value) = 0;
  virtual void ClearDrawList() = 0;
  virtual bool PageSwitchPending() = 0;
  virtual void PerformPendingPage() = 0;
  virtual void TickSequencer() = 0;
  virtual bool ApplicationActive() = 0;
  virtual void Sleep(int32_t ms) = 0;
  virtual void DrawAll() = 0;
  virtual void Evaluate(std::string_view snippet) = 0;
  virtual void ConsoleLine(std::string_view text) = 0;
  // The console's error routine: a message box.
  virtual void ErrorBox(std::string_view text) = 0;
  virtual void ShowKernelWindow() {}
  virtual bool SoundCalibrationVisible() { return false; }
  virtual std::string StatisticsLine() { return {}; }
};

class TFrameLoop final : public TDebuggerCaptionSource {
 public:
  static constexpr int32_t kFrameBudget = 123456;
  static constexpr int kHistoryLength = 10;

  explicit TFrameLoop(TFrameHost& host) : host_(host) {}

  // Starts the loop: frame clock := now, not in a frame, history cleared.
  void Install();
  // One idle call; answers done (true: wait for the next window event).
  bool IdleFrame();
  // One frame in design mode: runs the root process once and draws.
  void DesignStep();
  // Errors that escape the window's handlers.
  void AppException(const std::exception& error);
  void Pause();
  void Resume();

  long double FrameClock() const { return frameClock_; }
  // Milliseconds until the next frame is due (0 when one is due now).
  long double MsUntilNextFrame();
  const std::string& History() const { return history_; }
  int HistoryPosition() const { return historyPosition_; }
  bool InFrame() const { return inFrame_; }
  // The game frame begun in an earlier run has not ended yet.
  bool FrameOpen() const { return frameOpen_; }
  bool Paused() const { return paused_; }
  // Due frames of the last idle call before and after the cap.
  int64_t LastDueFrames() const { return lastDue_; }
  int64_t LastRunFrames() const { return lastRun_; }
  // Frames run since the loop was made (the status bar's frame number).
  int64_t FramesRun() const { return framesRun_; }
  // The debugger window's caption and preemption label, kept as text.
  const std::string& DebuggerCaption() const override { return debuggerCaption_; }
  const std::string& PreemptionLabel() const override { return preemptionLabel_; }

 private:
  void RunFrames();
  void FrameError(const std::exception& error);

  TFrameHost& host_;
  long double frameClock_ = 0;
  bool inFrame_ = false;
  bool paused_ = false;
  bool designStepRunning_ = false;
  // A game frame that overruns its run goes on in the next one; only a
  // complete picture is presented, so until the frame ends the last complete
  // one stays shown. frameDrawn_: every run of the current game frame so far
  // was a drawing run, so the draw list holds all it drew.
  bool frameOpen_ = false;
  bool frameDrawn_ = false;
  std::string history_ = std::string(kHistoryLength, '0');
  int historyPosition_ = 1;
  int64_t lastDue_ = 0;
  int64_t lastRun_ = 0;
  int64_t framesRun_ = 0;
  std::string debuggerCaption_;
  std::string preemptionLabel_ = "not Preempted";
};

}  // namespace lumov
