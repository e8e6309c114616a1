/*
 * Turns elapsed time into runs of the root process. IdleFrame either pauses, or resumes and calls
 * RunFrames, which advances the clock, runs the due frames and records in frameOpen_ and
 * frameDrawn_ whether the picture is whole; only a whole one is presented. Errors thrown while
 * frames run end in FrameError. Install must come first, as it sets the clock from which elapsed
 * time is counted.
 */
#include "host/frame_loop.h"

#include <algorithm>
#include <cmath>

#include "host/host_globals.h"
#include "host/kernel_settings.h"
#include "host/ui/character_profile.h"
#include "pages/project_manager.h"
#include "platform/core/scope_guard.h"
#include "runtime/vm/process.h"

namespace lumov {

void TFrameLoop::Install() {
  frameClock_ = host_.Now();
  inFrame_ = false;
  history_.assign(kHistoryLength, '0');
  historyPosition_ = 1;
}

// With a period of 16 ms and 10 ms gone since the frame clock, the answer is 6; an overdue frame
// gives 0.
long double TFrameLoop::MsUntilNextFrame() {
  long double period = std::max(KernelSettings().framePeriodMs, 1);
  long double left = frameClock_ + period - host_.Now();
  return left > 0 ? left : 0;
}

bool TFrameLoop::IdleFrame() {
  if (host_.SoundCalibrationVisible()) return false;
  bool done = false;
  bool idle = !Debugger().AutoRun() || Debugger().Stopped() || !host_.HasRootProcess() ||
              inFrame_ || (ProjectSwitches().pauseWhenInactive && !host_.ApplicationActive());
  lastDue_ = lastRun_ = 0;
  if (idle) {
    // No burst of catch-up frames follows a pause.
    frameClock_ = host_.Now();
    Pause();
    done = true;
  } else {
    try {
      inFrame_ = true;
      Resume();
      RunState().preempted = false;
      RunFrames();
      if (!HostState().scriptError) host_.TickSequencer();
      if (!host_.ApplicationActive()) host_.Sleep(100);
      host_.Sleep(0);
      const bool complete = !frameOpen_ && frameDrawn_;
      if (HostState().drawingFrame && !HostState().drawingSuspended && complete) host_.DrawAll();
      debuggerCaption_ = "0:" + history_ + host_.StatisticsLine();
      inFrame_ = false;
    } catch (const std::exception& error) {
      FrameError(error);
    }
    done = false;
  }
  if (host_.PageSwitchPending()) {
    host_.PerformPendingPage();
    // The new page's root starts its first frame.
    frameOpen_ = false;
  }
  preemptionLabel_ = RunState().preempted ? "Preempted" : "not Preempted";
  return done;
}

void TFrameLoop::RunFrames() {
  const int32_t period = std::max(KernelSettings().framePeriodMs, 1);
  // With a period of 16 and 50 ms elapsed, n is 3 and the clock moves by 48, which keeps the odd 2
  // ms for the next call. A cap of 2 then leaves two runs: the first without drawing, the second
  // with it.
  long double elapsed = host_.Now() - frameClock_;
  int64_t n = elapsed > 0 ? static_cast<int64_t>(std::trunc(elapsed / period)) : 0;
  lastDue_ = n;
  history_[static_cast<size_t>(historyPosition_ - 1)] = static_cast<char>('0' + n);
  historyPosition_ = historyPosition_ % kHistoryLength + 1;
  // Every due frame is accounted for, also those the cap drops.
  frameClock_ += static_cast<long double>(n) * period;
  n = std::min<int64_t>(n, std::max(KernelSettings().catchUpCap, 0));
  SetHostDrawingFrame(false);
  while (n > 0) {
    SetHostDrawingFrame(n == 1);
    if (n == 1) {
      host_.SetDoDraw(1);
      // A frame that began in a drawing run and is still open keeps what it
      // drew so far; any other drawing run starts from an empty list.
      if (!frameOpen_ || !frameDrawn_) {
        host_.ClearDrawList();
        // A frame opened by a run without drawing lacks its first part, so it stays marked
        // incomplete and is not presented.
        frameDrawn_ = !frameOpen_;
      }
    } else {
      host_.SetDoDraw(0);
      frameDrawn_ = false;
    }
    ++lastRun_;
    ++framesRun_;
    CharacterProfile().FrameStart();
    host_.RunRootProcess();
    frameOpen_ = host_.RootFrameOpen();
    CharacterProfile().FrameEnd(frameOpen_);
    // The clock has already counted the frames left over here, so they are not made up on the new
    // page.
    if (host_.PageSwitchPending()) break;
    --n;
  }
}

void TFrameLoop::FrameError(const std::exception& error) {
  HostState().scriptError = true;
  std::string text = std::string("Runtim Error:") + error.what();
  if (dynamic_cast<const EInvalidOperation*>(&error)) {
    HostState().drawingSuspended = true;
    host_.ConsoleLine(text);
  } else {
    host_.ErrorBox(text);
  }
  host_.ShowKernelWindow();
  // The throw skipped the reset in IdleFrame; left set, the flag would make every later call an
  // idle one.
  inFrame_ = false;
}

void TFrameLoop::AppException(const std::exception& error) {
  if (dynamic_cast<const EInvalidOperation*>(&error)) {
    HostState().drawingSuspended = true;
    host_.ConsoleLine(error.what());
  } else {
    host_.ErrorBox(error.what());
  }
}

// paused_ is set before the script runs, so repeated idle calls do the work only once.
void TFrameLoop::Pause() {
  if (HostState().designMode || paused_) return;
  paused_ = true;
  host_.Evaluate("if($frameManager) $frameManager.doPause();");
  // A frame still open has drawn only part of its picture.
  if (!frameOpen_) host_.DrawAll();
}

void TFrameLoop::Resume() {
  if (HostState().designMode || !paused_) return;
  paused_ = false;
  host_.Evaluate("if($frameManager) $frameManager.doPauseEnd();");
  if (!frameOpen_) host_.DrawAll();
}

void TFrameLoop::DesignStep() {
  RunState().preempted = false;
  if (!host_.HasRootProcess() || designStepRunning_) return;
  // The flag turns away a design step that is asked for while the root process is still running.
  TScopedValue running(designStepRunning_, true);
  SetHostDrawingFrame(true);
  host_.ClearDrawList();
  host_.RunRootProcess();
  host_.DrawAll();
}

}  // namespace lumov
