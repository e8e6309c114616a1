// The JoyStick natives over a scripted controller and the no-joystick
// source, and the MouseManager natives over cursor hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "graphics/graphics_natives.h"
#include "resources/tree/resource.h"
#include "runtime/lib/key_state.h"
#include "runtime/vm/native_invoke.h"
#include "support/test_host.h"

namespace lumov::testing {
namespace {

TNativeRoutine Native(const TNativeGroup& group, const char* name) {
  for (const auto& e : group) {
    if (std::strcmp(e.name, name) == 0) return e.routine;
  }
  ADD_FAILURE() << "no native " << name;
  return nullptr;
}

// Answers queued readings per joystick; a query with none queued fails.
class TScriptedSticks : public TJoystickSource {
 public:
  bool Read(int32_t id, TJoystickReading& r) override {
    ids.push_back(id);
    auto& q = queue[id & 1];
    if (q.empty()) return false;
    r = q.front();
    q.pop_front();
    return true;
  }
  void Push(int32_t id, uint32_t x, uint32_t y, uint32_t buttons = 0) {
    queue[id].push_back({x, y, 0, buttons});
  }
  std::deque<TJoystickReading> queue[2];
  std::vector<int32_t> ids;
};

class JoystickNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallGraphicsKernelHooks();
    SetJoystickSource(&sticks_);
    ResetJoysticks();
  }
  void TearDown() override {
    SetJoystickSource(nullptr);
    ResetJoysticks();
  }
  int32_t Call(const char* name, std::initializer_list<TValue> args) {
    TNativeInvocation call(NullValue(), args);
    return call.Call(Native(JoystickNatives(), name)).AsInt();
  }
  static TValue I(int32_t i) { return IntValue(i); }

  TScriptedSticks sticks_;
};

TEST_F(JoystickNativesTest, DirectionsFollowTheCalibrationAsItWidens) {
  // Start calibration 20000..45000: mid 32500, left below 26250.
  struct TCase {
    uint32_t x;
    bool left;
  } cases[] = {{20000, true}, {26249, true}, {26250, false}, {32767, false}};
  for (const TCase& c : cases) {
    sticks_.Push(0, c.x, 32767);
    EXPECT_EQ(Call("_n_left", {I(0)}) > 0, c.left) << c.x;
  }
  // Full right widens maxX to 65535: the right threshold moves from 38750 to
  // (42767 + 65535) div 2 = 54151.
  sticks_.Push(0, 65535, 32767);
  EXPECT_EQ(Call("_n_right", {I(0)}), 1);
  sticks_.Push(0, 54151, 32767);
  EXPECT_EQ(Call("_n_right", {I(0)}), 0);
  sticks_.Push(0, 54152, 32767);
  EXPECT_EQ(Call("_n_right", {I(0)}), 1);
  // Up and down on y, with the same rule.
  sticks_.Push(0, 32767, 0);
  EXPECT_EQ(Call("_n_up", {I(0)}), 1);
  sticks_.Push(0, 32767, 65535);
  EXPECT_EQ(Call("_n_down", {I(0)}), 1);
  sticks_.Push(0, 32767, 32767);
  EXPECT_EQ(Call("_n_down", {I(0)}), 0);
}

TEST_F(JoystickNativesTest, CountersCountPollsAndUnreadableSticksKeepTheLastState) {
  for (int i = 0; i < 3; ++i) sticks_.Push(1, 0, 32767, 0b10);
  EXPECT_EQ(Call("_n_left", {I(1)}), 1);
  EXPECT_EQ(Call("_n_left", {I(3)}), 2);  // 3 is joystick 1
  // _n_getButtons(33, 1) reads button 1.
  EXPECT_EQ(Call("_n_getButtons", {I(33), I(1)}), 1);
  // Nothing more to read: the flags and the last reading stay, so held
  // directions and buttons go on counting.
  EXPECT_EQ(Call("_n_left", {I(1)}), 3);
  EXPECT_EQ(Call("_n_getButtons", {I(1), I(1)}), 2);
  EXPECT_EQ(Call("_n_getButtons", {I(0), I(1)}), 0);
  EXPECT_EQ(Call("_n_getX", {I(1)}), 0);
  EXPECT_EQ(Call("_n_getY", {I(1)}), 32767);
  // Joystick 0's flags are its own; the last reading is shared.
  EXPECT_EQ(Call("_n_left", {I(2)}), 0);  // 2 is joystick 0
  EXPECT_EQ(Call("_n_getX", {I(0)}), 0);
  sticks_.Push(1, 32767, 32767);
  EXPECT_EQ(Call("_n_left", {I(1)}), 0);
  EXPECT_EQ(sticks_.ids, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}));
  // Too few arguments: no poll, no answer.
  EXPECT_EQ(Call("_n_getButtons", {I(1)}), 0);
  EXPECT_EQ(sticks_.ids.size(), 11u);
}

TEST_F(JoystickNativesTest, PollsSetTheLatchesThatGetkeyClears) {
  EXPECT_FALSE(JoystickPolled(0));
  Call("_n_getX", {I(0)});  // fails to read, still polled
  EXPECT_TRUE(JoystickPolled(0));
  EXPECT_FALSE(JoystickPolled(1));
  NewKeyFrame();
  EXPECT_FALSE(JoystickPolled(0));
}

TEST_F(JoystickNativesTest, WithoutAControllerEverythingAnswersZero) {
  SetJoystickSource(nullptr);
  for (const auto& e : JoystickNatives()) {
    TNativeInvocation call(NullValue(), {I(0), I(0)});
    EXPECT_EQ(call.Call(e.routine).AsInt(), 0) << e.name;
  }
  EXPECT_FALSE(NoJoystickSource().Read(0, *std::make_unique<TJoystickReading>()));
}

TEST(SdlInput, QueriesOutsideWhatTheHostHasAreRefusedQuietly) {
  auto sticks = MakeSdlJoystickSource();
  TJoystickReading r{1, 2, 3, 4};
  EXPECT_FALSE(sticks->Read(-1, r));
  EXPECT_FALSE(sticks->Read(16, r));
  EXPECT_EQ(r, (TJoystickReading{1, 2, 3, 4}));
  // Joystick 0 may or may not be plugged in; either way the answer is sane.
  if (sticks->Read(0, r)) {
    EXPECT_LE(r.x, 65535u);
    EXPECT_LE(r.y, 65535u);
  }
}

struct TCursorLog {
  std::vector<std::string> calls;
  int32_t x = 0, y = 0;
  bool readable = true;
};
TCursorLog gCursor;

TEST(MouseManagerNatives, CursorCallsGoToTheHostWindow) {
  auto call = [](const char* name, std::initializer_list<TValue> args) {
    TNativeInvocation c(NullValue(), args);
    c.Call(Native(MouseManagerNatives(), name));
  };
  // Without hooks nothing happens.
  call("_n_moveCursor", {IntValue(0), IntValue(1), IntValue(2)});
  call("_n_refreshXY", {IntValue(0)});

  TResourceList root;
  root.Add(std::make_unique<TResourceList>())->SetName("usrglobal");
  SetRootResource(&root);
  gCursor = {};
  TTestHost& host = UseTestHost();
  host.onMoveCursor = [](int32_t x, int32_t y) {
    gCursor.calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  };
  host.onShowCursor = [](bool show) { gCursor.calls.push_back(show ? "show" : "hide"); };
  host.onCursorPosition = [](int32_t* x, int32_t* y) {
    *x = gCursor.x;
    *y = gCursor.y;
    return gCursor.readable;
  };
  call("_n_moveCursor", {IntValue(0), IntValue(10), IntValue(20)});
  call("_n_moveCursor", {IntValue(0), IntValue(10)});  // too few
  call("_n_showCursor", {IntValue(0), IntValue(0)});
  call("_n_showCursor", {IntValue(0), IntValue(1)});
  EXPECT_EQ(gCursor.calls, (std::vector<std::string>{"move 10,20", "hide", "show"}));

  gCursor.x = 33;
  gCursor.y = -4;
  call("_n_refreshXY", {IntValue(0)});
  EXPECT_EQ(ValueToInt(*root.Lookup("$mouseX")->ValueRef()), 33);
  EXPECT_EQ(ValueToInt(*root.Lookup("$mouseY")->ValueRef()), -4);
  gCursor.readable = false;
  gCursor.x = 1;
  call("_n_refreshXY", {IntValue(0)});
  EXPECT_EQ(ValueToInt(*root.Lookup("$mouseX")->ValueRef()), 33);
  ResetTestHost();
  SetRootResource(nullptr);
}

}  // namespace
}  // namespace lumov::testing
