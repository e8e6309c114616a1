// The frame loop over a scripted host: the clock is set by hand, every call
// the loop makes is recorded.
#include "host/frame_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_globals.h"
#include "host/kernel_settings.h"
#include "pages/project_manager.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

// Runs and outside calls go into two separate lists, so the order within calls can be checked, but
// not where a run fell between them. Time stands still unless a test changes now.
class TFakeFrameHost : public TFrameHost {
 public:
  long double now = 1000;
  bool root = true;
  bool active = true;
  int pageSwitchAfterRun = 0;  // the switch becomes pending after this run (0: never)
  bool throwInRun = false;
  bool invalidOperationInRun = false;
  bool preemptRuns = false;

  struct TRun {
    int32_t doDraw;
    bool drawingFrame;
  };
  std::vector<TRun> runs;
  std::vector<std::string> calls;  // "clear", "draw", "tick", "sleep N", "page", snippets
  std::vector<std::string> console, boxes;
  // The last value the loop set; -1 until then, so a run that was given no value cannot pass for a
  // 0 or a 1.
  int32_t doDraw = -1;

  long double Now() override { return now; }
  bool HasRootProcess() override { return root; }
  void RunRootProcess() override {
    // Recorded before anything can throw, so a failing run still counts. The fake only ever raises
    // preempted and leaves lowering it between runs to the loop.
    runs.push_back({doDraw, HostState().drawingFrame});
    if (preemptRuns) RunState().preempted = true;
    if (throwInRun) throw ERuntimeError("bad thing");
    if (invalidOperationInRun) throw EInvalidOperation("no surface");
  }
  void SetDoDraw(int32_t value) override { doDraw = value; }
  void ClearDrawList() override { calls.push_back("clear"); }
  bool PageSwitchPending() override {
    // Stays pending from that run on until PerformPendingPage puts the field back to 0, so one
    // setting gives one switch.
    return pageSwitchAfterRun > 0 && static_cast<int>(runs.size()) >= pageSwitchAfterRun;
  }
  void PerformPendingPage() override {
    calls.push_back("page");
    pageSwitchAfterRun = 0;
  }
  void TickSequencer() override { calls.push_back("tick"); }
  bool ApplicationActive() override { return active; }
  void Sleep(int32_t ms) override { calls.push_back("sleep " + std::to_string(ms)); }
  void DrawAll() override { calls.push_back("draw"); }
  void Evaluate(std::string_view snippet) override { calls.emplace_back(snippet); }
  void ConsoleLine(std::string_view text) override { console.emplace_back(text); }
  void ErrorBox(std::string_view text) override { boxes.emplace_back(text); }

  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// These must equal the evaluated snippets character for character: Count would report 0 for the
// slightest difference, and a test that expects 0 would then pass for the wrong reason.
constexpr const char* kPause = "if($frameManager) $frameManager.doPause();";
constexpr const char* kResume = "if($frameManager) $frameManager.doPauseEnd();";

class FrameLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    HostState() = THostState{};
    KernelSettings() = TKernelSettings{};
    RunState().preempted = false;
    loop.Install();
  }
  void TearDown() override {
    HostState() = THostState{};
    KernelSettings() = TKernelSettings{};
    // The debugger is process-wide: a test that stops automatic running must
    // not leave the later tests stopped.
    Debugger().SetAutoRun(true);
  }
  // One idle call after ms since the last boundary.
  bool IdleAfter(long double ms) {
    // Counted from the frame clock, not from the previous call: IdleAfter(10) twice leaves 10 ms
    // elapsed, not 20, and no frame falls due.
    host.now = loop.FrameClock() + ms;
    // True when the call was held back (no root process, automatic running off, inactive with
    // pauseWhenInactive); false when it went on to count frames, even if none was due.
    return loop.IdleFrame();
  }

  TFakeFrameHost host;
  TFrameLoop loop{host};
};

// The cap limits only how many due frames run. 500 ms at 17 ms is 29 whole periods: 7 run, yet the
// clock moves 29 * 17 = 493 ms, so the 22 skipped frames are not made up later.
TEST_F(FrameLoop, DueFramesRunUpToTheCapAndTheClockKeepsEveryDuePeriod) {
  struct TCase {
    long double elapsed;
    int32_t period, cap;
    size_t runs;
    long double advance;
    // '0' plus the periods due, not the runs made, and not limited to 9: 10 periods give ':' and
    // 29 give 'M'.
    char history;
  } cases[] = {
      {40, 17, 7, 2, 34, '2'},        {500, 17, 7, 7, 493, '0' + 29}, {10, 17, 7, 0, 0, '0'},
      {17, 17, 7, 1, 17, '1'},        {16.999L, 17, 7, 0, 0, '0'},    {40, 20, 7, 2, 40, '2'},
      {500, 17, 3, 3, 493, '0' + 29}, {100, 10, 7, 7, 100, ':'},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.elapsed << " ms, period " << c.period << ", cap " << c.cap);
    KernelSettings().framePeriodMs = c.period;
    KernelSettings().catchUpCap = c.cap;
    host.runs.clear();
    host.now = 1000;
    // Installing again starts the history over, so each case finds its character in the first slot
    // and the position at 2 afterwards.
    loop.Install();
    long double before = loop.FrameClock();
    EXPECT_FALSE(IdleAfter(c.elapsed));
    EXPECT_EQ(host.runs.size(), c.runs);
    EXPECT_EQ(loop.FrameClock() - before, c.advance);
    EXPECT_EQ(loop.History()[0], c.history);
    EXPECT_EQ(loop.HistoryPosition(), 2);
  }
}

TEST_F(FrameLoop, OnlyTheLastDueFrameDrawsAfterClearingTheDrawList) {
  IdleAfter(60);  // three frames
  ASSERT_EQ(host.runs.size(), 3u);
  EXPECT_EQ(host.runs[0].doDraw, 0);
  EXPECT_FALSE(host.runs[0].drawingFrame);
  EXPECT_EQ(host.runs[1].doDraw, 0);
  EXPECT_EQ(host.runs[2].doDraw, 1);
  EXPECT_TRUE(host.runs[2].drawingFrame);
  // One clear serves all three runs, and the picture is drawn only after the tick and the sleep.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"clear", "tick", "sleep 0", "draw"}));
}

TEST_F(FrameLoop, ACallBeforeTheNextBoundaryRunsNothingButStillTicks) {
  IdleAfter(10);
  EXPECT_TRUE(host.runs.empty());
  EXPECT_FALSE(HostState().drawingFrame);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"tick", "sleep 0"}));
  EXPECT_EQ(loop.History(), "0000000000");
}

TEST_F(FrameLoop, HistoryWrapsAfterTenCallsAndTheCaptionShowsIt) {
  for (int i = 1; i <= 11; ++i) IdleAfter(17 * (i % 4));
  // Calls 1..10 wrote 1 2 3 0 1 2 3 0 1 2; call 11 overwrote the first with 3.
  EXPECT_EQ(loop.History(), "3230123012");
  EXPECT_EQ(loop.HistoryPosition(), 2);
  EXPECT_EQ(loop.DebuggerCaption(), "0:3230123012");
}

TEST_F(FrameLoop, ErrorsSuspendTheSequencerUntilThePageClearsTheFlag) {
  host.throwInRun = true;
  EXPECT_FALSE(IdleAfter(17));
  EXPECT_TRUE(HostState().scriptError);
  EXPECT_FALSE(loop.InFrame());
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Runtim Error:bad thing"}));
  host.throwInRun = false;
  host.calls.clear();
  IdleAfter(17);
  // The run no longer throws, but scriptError is still set, so the sequencer stays silent.
  EXPECT_EQ(host.Count("tick"), 0);
  HostState().scriptError = false;  // a page load
  IdleAfter(17);
  EXPECT_EQ(host.Count("tick"), 1);
}

TEST_F(FrameLoop, AnInvalidOperationSuspendsDrawingAndOnlyPrints) {
  host.invalidOperationInRun = true;
  IdleAfter(17);
  EXPECT_TRUE(HostState().drawingSuspended);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.console, (std::vector<std::string>{"Runtim Error:no surface"}));
  host.invalidOperationInRun = false;
  host.calls.clear();
  IdleAfter(17);
  // The cause is gone, but drawingSuspended is still set, so this due frame is not drawn.
  EXPECT_EQ(host.Count("draw"), 0);
}

TEST_F(FrameLoop, TurningAutoRunOffPausesOnceAndBackOnResumesOnceWithoutABurst) {
  IdleAfter(17);
  Debugger().SetAutoRun(false);
  EXPECT_TRUE(IdleAfter(100));
  EXPECT_TRUE(IdleAfter(1000));
  // Two calls were held back, but the snippet is sent only on the change from running to paused.
  EXPECT_EQ(host.Count(kPause), 1);
  EXPECT_TRUE(loop.Paused());
  Debugger().SetAutoRun(true);
  host.runs.clear();
  host.now += 5;  // the clock was reset by the paused calls
  // Had the paused calls left the clock alone, 1005 ms or 59 periods would now be due and frames
  // would run up to the cap; 5 ms is less than one period.
  EXPECT_FALSE(loop.IdleFrame());
  EXPECT_EQ(host.Count(kResume), 1);
  EXPECT_TRUE(host.runs.empty());
  IdleAfter(17);
  EXPECT_EQ(host.Count(kResume), 1);
  EXPECT_EQ(host.runs.size(), 1u);
}

TEST_F(FrameLoop, NothingRunsWithoutARootProcessOrWhileInactiveWithPauseWhenInactive) {
  host.root = false;
  EXPECT_TRUE(IdleAfter(100));
  EXPECT_TRUE(host.runs.empty());
  host.root = true;
  ProjectSwitches().pauseWhenInactive = true;
  host.active = false;
  EXPECT_TRUE(IdleAfter(100));
  EXPECT_TRUE(host.runs.empty());
  ProjectSwitches().pauseWhenInactive = false;
  host.calls.clear();
  // The application is still inactive, but with the switch off its frames run; the call then
  // sleeps 100 ms instead of the 0 of an active one.
  EXPECT_FALSE(IdleAfter(17));
  EXPECT_EQ(host.runs.size(), 1u);
  EXPECT_EQ(host.Count("sleep 100"), 1);
}

TEST_F(FrameLoop, DesignModeNeverPausesThroughTheFrameManager) {
  HostState().designMode = true;
  Debugger().SetAutoRun(false);
  IdleAfter(17);
  EXPECT_EQ(host.Count(kPause), 0);
}

TEST_F(FrameLoop, APageSwitchEndsTheDueFramesAndIsCarriedOutInTheSameCall) {
  host.pageSwitchAfterRun = 1;
  IdleAfter(51);  // three due frames
  // The pending page is noticed after the first run, so the other two due frames are dropped, and
  // the page is performed before IdleFrame returns.
  EXPECT_EQ(host.runs.size(), 1u);
  EXPECT_EQ(host.Count("page"), 1);
  // The first frame was not the drawing one.
  EXPECT_EQ(host.Count("draw"), 0);
}

TEST_F(FrameLoop, ThePreemptionLabelFollowsTheLastRun) {
  host.preemptRuns = true;
  IdleAfter(17);
  EXPECT_EQ(loop.PreemptionLabel(), "Preempted");
  host.preemptRuns = false;
  IdleAfter(17);
  EXPECT_EQ(loop.PreemptionLabel(), "not Preempted");
}

TEST_F(FrameLoop, ADesignStepRunsOnceAndDraws) {
  // The clock has not moved since Install, so a step needs no due period; unlike an idle call it
  // neither ticks the sequencer nor sleeps.
  loop.DesignStep();
  ASSERT_EQ(host.runs.size(), 1u);
  EXPECT_TRUE(host.runs[0].drawingFrame);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"clear", "draw"}));
  host.root = false;
  loop.DesignStep();
  EXPECT_EQ(host.runs.size(), 1u);
}

TEST_F(FrameLoop, TheWaitForTheNextFrameCountsFromTheBoundary) {
  IdleAfter(20);  // boundary moves by 17, 3 ms are left over
  host.now = loop.FrameClock() + 3;
  EXPECT_EQ(loop.MsUntilNextFrame(), 14);
  host.now = loop.FrameClock() + 30;
  // 30 ms is already past the next boundary, so the wait stops at 0 instead of becoming 17 - 30 =
  // -13.
  EXPECT_EQ(loop.MsUntilNextFrame(), 0);
}

}  // namespace
}  // namespace lumov
