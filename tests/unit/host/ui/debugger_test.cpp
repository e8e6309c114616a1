/*
 * Drives the debugger's break loop with no real window. A tiny endless loop runs in slices until
 * the step allowance is used up; the debugger then asks the host for a message, and the host notes
 * what is shown and performs the next queued press. Stops, presses and the show count live at file
 * scope, so they are emptied before each test. The loop's counter tells how many instructions ran,
 * five to a round.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "host/host_globals.h"
#include "host/ui/debugger_state.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/process.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

// What the window "sees" at each stop, and the buttons pressed in answer.
struct TStopRecord {
  std::string caption;
  bool stopped;
  std::string firstListingLine;
  bool stackEndsWithSp;
};
std::vector<TStopRecord> stops;
// Each press answers what the message loop returns: true goes on, false closes the application.
std::deque<std::function<bool()>> presses;
int shows = 0;

// A window whose break loop records each pass and answers with the next
// queued press.
class TBreakLoopHost final : public TKernelHost {
 public:
  void ShowDebuggerWindow() override { ++shows; }
  bool DebuggerCanWait() override { return window; }
  bool HandleOneMessage() override {
    // The state is copied before the press runs, because the press may change it.
    TDebugger& d = Debugger();
    stops.push_back({d.Caption(), d.Stopped(), d.listing.empty() ? "" : d.listing.front(),
                     !d.stack.empty() && d.stack.back().rfind("proc.sp =", 0) == 0});
    if (presses.empty()) return false;  // the test forgot a press
    // Copied before the pop, which destroys the queued function.
    auto press = presses.front();
    presses.pop_front();
    return press();
  }
  bool window = true;
};
TBreakLoopHost host;

class DebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stops.clear();
    presses.clear();
    shows = 0;
    InstallDebugger(nullptr);
    host.window = true;
    SetKernelHost(&host);
    // loop: l0 += 1; jump loop (five instructions a round)
    TCodeBuilder b;
    uint32_t top = b.Position();
    b.Op(Op_LocalValPtr, {0}).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
    b.JumpTo(Op_Jump, top);
    TNormalFunction* f = cls_.AddCode("spin", b, 1);
    // Kept whole so that a test can name an instruction by its index: entry 3 is the fourth one,
    // Op_Pop.
    ListCode(f->code->Code(), f->code->ByteLength(), fullListing_);
    SetObject(self_, NewInstance(&cls_));
    p_ = CreateProcess(ObjectOf(self_), "spin");
    // The loop adds to this local without setting it first, so it must start at 0 for Counter to
    // equal the additions made.
    SetInt(p_->FramePointer()[0], 0);
  }
  // The debugger, the host and the allowance are global; each is put back so that a stop or a
  // closing application does not reach the next test.
  void TearDown() override {
    Destroy(p_);
    SetNull(self_);
    UninstallDebugger();
    SetKernelHost(nullptr);
    Debugger() = TDebugger();
    RunState().debuggerAllowance = kUnlimitedSteps;
  }
  int32_t Counter() const { return p_->FramePointer()[0].AsInt(); }

  TStringClassScope strings_;
  TTestClass cls_{"Spin", {}};
  std::vector<std::string> fullListing_;
  TValue self_{};
  TProcess* p_ = nullptr;
};

TEST_F(DebuggerTest, StopsWhenTheAllowanceRunsOutThenStepsAndRuns) {
  presses.push_back([] {
    Debugger().Step();
    return true;
  });
  presses.push_back([] {
    Debugger().Run();
    return true;
  });
  // Three instructions run, the addition being the third, and the break comes before Op_Pop; one
  // step moves it to the jump.
  RunState().debuggerAllowance = 3;
  lumov::Run(p_, 100);

  ASSERT_EQ(stops.size(), 2u);
  // The first stop lists from the fourth instruction, the second (after one
  // step) from the fifth.
  EXPECT_EQ(stops[0].caption, "Stopping");
  EXPECT_TRUE(stops[0].stopped);
  EXPECT_EQ(stops[0].firstListingLine, fullListing_[3]);
  EXPECT_TRUE(stops[0].stackEndsWithSp);
  EXPECT_EQ(stops[1].firstListingLine, fullListing_[4]);
  EXPECT_EQ(shows, 2);
  // Single-stepping used up the slice: one round of five instructions ran.
  EXPECT_EQ(RunState().debuggerAllowance, kUnlimitedSteps);
  EXPECT_EQ(Counter(), 1);
  // Run: the next slice executes its whole budget without stopping.
  lumov::Run(p_, 100);
  EXPECT_EQ(stops.size(), 2u);
  // 100 instructions are 20 rounds, added to the one before: 21.
  EXPECT_EQ(Counter(), 21);
  EXPECT_FALSE(Debugger().Stopped());
  EXPECT_EQ(Debugger().Caption(), "");
}

TEST_F(DebuggerTest, StopInsideTheBreakHaltsTheProcess) {
  presses.push_back([] {
    Debugger().Stop();
    return true;
  });
  // Two instructions end just before the addition, so the counter stays 0.
  RunState().debuggerAllowance = 2;
  lumov::Run(p_, 100);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_TRUE(p_->halted);
  // With steps unlimited again, only the halt can keep the process from running.
  RunState().debuggerAllowance = kUnlimitedSteps;
  lumov::Run(p_, 100);  // ends at once
  EXPECT_EQ(stops.size(), 1u);
  EXPECT_EQ(Counter(), 0);
}

TEST_F(DebuggerTest, ClosingTheApplicationInsideTheBreakEndsTheRun) {
  RunState().debuggerAllowance = 7;  // no presses queued: the "application" closes
  lumov::Run(p_, 100);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_TRUE(Debugger().ApplicationClosing());
  EXPECT_TRUE(p_->halted);
  EXPECT_EQ(RunState().debuggerAllowance, kUnlimitedSteps);
}

TEST_F(DebuggerTest, WithoutAWindowTheBreakNeverWaits) {
  host.window = false;
  // The allowance ends after one instruction, but with no window the break lifts it and the slice
  // goes on: 50 instructions, 10 rounds.
  RunState().debuggerAllowance = 1;
  lumov::Run(p_, 50);
  EXPECT_EQ(Counter(), 10);
  EXPECT_EQ(RunState().debuggerAllowance, kUnlimitedSteps);
  EXPECT_FALSE(Debugger().Stopped());
}

TEST_F(DebuggerTest, ButtonsOutsideARunOnlySetTheAllowance) {
  Debugger().Step();
  EXPECT_EQ(RunState().debuggerAllowance, 1);
  Debugger().Stop();  // no current process: nothing to halt
  EXPECT_EQ(RunState().debuggerAllowance, 1);
  Debugger().Run();
  EXPECT_EQ(RunState().debuggerAllowance, kUnlimitedSteps);
  Debugger().breakText = "$00ff";
  Debugger().RunTo();
  EXPECT_EQ(Debugger().BreakAddress(), 255);
  EXPECT_EQ(Counter(), 0);
}

TEST_F(DebuggerTest, ListingClickFillsTheBreakAddress) {
  Debugger().listing = fullListing_;
  Debugger().ListingClicked(2);
  // The first eight characters of a listing line are its address; the dollar sign makes the text
  // parse as hexadecimal.
  EXPECT_EQ(Debugger().breakText, "$" + fullListing_[2].substr(0, 8));
  EXPECT_EQ(Debugger().edit1, fullListing_[2]);
  Debugger().ListingClicked(99);  // out of range: unchanged
  EXPECT_EQ(Debugger().edit1, fullListing_[2]);
}

TEST(DebuggerBreakAddress, HexDecimalAndMalformedTexts) {
  // Eight hex digits are accepted, nine give 0; so do a lone sign, a stray letter and an empty
  // text.
  struct {
    const char* text;
    int64_t value;
  } cases[] = {{"$0000ffff", 0xffff},
               {"$A0", 0xa0},
               {"1234", 1234},
               {"", 0},
               {"$", 0},
               {"12x", 0},
               {"$g1", 0},
               {"$123456789", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseBreakAddress(c.text), c.value) << c.text;
}

TEST(DebuggerCaption, ComesFromTheInstalledFrameLoopUntilUninstalled) {
  struct TSource final : TDebuggerCaptionSource {
    std::string caption = "0:0000000001// GC=3";
    std::string label = "Preempted";
    const std::string& DebuggerCaption() const override { return caption; }
    const std::string& PreemptionLabel() const override { return label; }
  } source;
  EXPECT_EQ(Debugger().PreemptionLabel(), "not Preempted");
  InstallDebugger(&source);
  EXPECT_EQ(Debugger().Caption(), source.caption);
  EXPECT_EQ(Debugger().PreemptionLabel(), "Preempted");
  EXPECT_NE(RunState().stopInDebugger, nullptr);
  // Uninstalled while the source still exists, as the debugger was given only its address.
  UninstallDebugger();
  EXPECT_EQ(Debugger().Caption(), "");
  EXPECT_EQ(Debugger().PreemptionLabel(), "not Preempted");
  EXPECT_EQ(RunState().stopInDebugger, nullptr);
}

}  // namespace
}  // namespace lumov::testing
