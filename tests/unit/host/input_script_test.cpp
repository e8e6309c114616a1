/*
 * Checks the text format that scripts input frame by frame, and how the parsed events reach their
 * receivers. The parsing tests hand ParseInputScript literal text and look either at the sorted
 * events or at the message left in its second argument. The delivery tests move the events into a
 * TInputScript, whose Deliver passes on what is due up to a given frame: joystick lines to the
 * scripted pads, the others to a headless display. A handler sees display events only once
 * DispatchEvents runs, so the tests dispatch before they look at what it recorded.
 */
#include "host/input_script.h"

#include <gtest/gtest.h>

#include "host/scripted_joysticks.h"
#include "platform/display/virtual_keys.h"

namespace lumov {
namespace {

using K = TDisplayEventKind;

// The sort must be stable: the two lines of frame 3 move ahead of frame 5, but each pair keeps its
// own order, or a key could go up before it went down. Upper case words, a carriage return and a
// hexadecimal key code are accepted too.
TEST(InputScript, ReadsEveryEventKindSortedByFrameKeepingLineOrder) {
  std::string error;
  auto events = ParseInputScript(
      "# a drag and a key\n"
      "5 mouse down left 10 20\n"
      "3 key down space   # comments end lines\n"
      "\n"
      "5 MOUSE MOVE 11 -2\n"
      "3 key up 0x41\n"
      "7 mouse up right 1 2\r\n"
      "8 mouse wheel -3\n"
      "9 deactivate\n"
      "9 activate\n"
      "10 close\n",
      error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 9u);
  const auto& e = *events;
  EXPECT_EQ(e[0].frame, 3);
  EXPECT_EQ(e[0].event.kind, K::kKeyDown);
  EXPECT_EQ(e[0].event.key, kVkSpace);
  EXPECT_EQ(e[1].event.kind, K::kKeyUp);
  EXPECT_EQ(e[1].event.key, kVkA);
  EXPECT_EQ(e[2].frame, 5);
  EXPECT_EQ(e[2].event.kind, K::kMouseDown);
  EXPECT_EQ(e[2].event.button, kMouseLeft);
  EXPECT_EQ(e[2].event.x, 10);
  EXPECT_EQ(e[2].event.y, 20);
  EXPECT_EQ(e[3].event.kind, K::kMouseMove);
  EXPECT_EQ(e[3].event.y, -2);
  EXPECT_EQ(e[4].event.kind, K::kMouseUp);
  EXPECT_EQ(e[4].event.button, kMouseRight);
  EXPECT_EQ(e[5].event.kind, K::kMouseWheel);
  EXPECT_EQ(e[5].event.wheel, -3);
  EXPECT_EQ(e[6].event.kind, K::kDeactivate);
  EXPECT_EQ(e[7].event.kind, K::kActivate);
  EXPECT_EQ(e[8].event.kind, K::kClose);
}

TEST(InputScript, MalformedLinesAreRefusedWithTheirNumber) {
  struct TCase {
    const char* text;
    const char* error;
  } cases[] = {
      {"x key down A", "line 1: a line starts with a frame number, not 'x'"},
      {"-1 key down A", "line 1: a line starts with a frame number, not '-1'"},
      {"\n4", "line 2: an event is missing after the frame number"},
      {"1 key down NOSUCHKEY", "line 1: unknown key 'NOSUCHKEY'"},
      {"1 key press A", "line 1: a key goes down or up, not 'press'"},
      {"1 key down", "line 1: a key event is FRAME key down|up KEY"},
      {"1 key down 300", "line 1: unknown key '300'"},
      {"1 mouse move 1", "line 1: FRAME mouse move X Y"},
      {"1 mouse move 1 y", "line 1: FRAME mouse move X Y"},
      {"1 mouse down thumb 1 2", "line 1: unknown mouse button 'thumb'"},
      {"1 mouse up left 1", "line 1: FRAME mouse down|up left|right|middle X Y"},
      {"1 mouse fly", "line 1: unknown mouse event 'fly'"},
      {"1 jump", "line 1: unknown event 'jump'"},
      {"1 close now", "line 1: nothing follows 'close'"},
      {"99999999999999999999 close",
       "line 1: a line starts with a frame number, not '99999999999999999999'"},
      {"1 joystick 2 plug",
       "line 1: a joystick event is FRAME joystick 0|1 move|down|up|plug|unplug ..."},
      {"1 joystick 0 move 0 40000",
       "line 1: FRAME joystick N move X Y, X and Y from -32768 to 32767"},
      {"1 joystick 0 down z", "line 1: unknown joystick button 'z'"},
      {"1 joystick 0 down 32", "line 1: unknown joystick button '32'"},
      {"1 joystick 0 up", "line 1: FRAME joystick N down|up BUTTON"},
      {"1 joystick 1 plug now", "line 1: nothing follows 'plug'"},
      {"1 joystick 1 shake", "line 1: unknown joystick event 'shake'"},
  };
  for (const TCase& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(InputScript, DeliversEachFrameOnceUpToTheFrameAsked) {
  std::string error;
  auto events = ParseInputScript("2 key down A\n2 key down B\n4 key up A\n", error);
  ASSERT_TRUE(events);
  TInputScript script(std::move(*events));
  auto display = CreateHeadlessDisplay({});
  struct TLog : TDisplayEventHandler {
    std::vector<int32_t> keys;
    void OnDisplayEvent(const TDisplayEvent& e) override { keys.push_back(e.key); }
  } log;
  script.Deliver(1, *display);
  display->DispatchEvents(log);
  EXPECT_TRUE(log.keys.empty());
  // Frame 2 was never asked for by itself; its two events come with frame 3, while the one of
  // frame 4 is held back.
  script.Deliver(3, *display);
  display->DispatchEvents(log);
  EXPECT_EQ(log.keys, (std::vector<int32_t>{'A', 'B'}));
  EXPECT_TRUE(display->KeyDown('A'));
  // Asking for frame 3 again delivers nothing, so the third logged key is the release of A at
  // frame 4.
  script.Deliver(3, *display);
  script.Deliver(10, *display);
  display->DispatchEvents(log);
  EXPECT_EQ(log.keys.size(), 3u);
  EXPECT_FALSE(display->KeyDown('A'));
  EXPECT_TRUE(script.Finished());
}

TEST(InputScript, JoystickLinesPlayTheScriptedPadsAndNotTheDisplay) {
  std::string error;
  auto events = ParseInputScript(
      "1 joystick 1 move -32768 32767\n1 joystick 1 down Y\n1 joystick 1 down 31\n"
      "2 joystick 1 up y\n3 joystick 1 unplug\n",
      error);
  ASSERT_TRUE(events) << error;
  TInputScript script(std::move(*events));
  EXPECT_TRUE(script.HasJoystickEvents());
  auto display = CreateHeadlessDisplay({});
  TScriptedJoysticks pads;
  TJoystickReading r;
  EXPECT_FALSE(pads.Read(1, r)) << "not there before its first line";
  script.Deliver(1, *display, &pads);
  ASSERT_TRUE(pads.Read(1, r));
  // Script positions are shifted by 32768: -32768 becomes 0 and 32767 becomes 65535. The third
  // value is one that no line set. Y is bit 3, and button 31 is the top bit of the mask, which is
  // why 32 is refused as a button.
  EXPECT_EQ(r, (TJoystickReading{0, 65535, 32767, (1u << 3) | (1u << 31)}));
  EXPECT_FALSE(pads.Read(0, r));
  script.Deliver(2, *display, &pads);
  ASSERT_TRUE(pads.Read(1, r));
  // The lower case y released the button that Y pressed; button 31 is still held.
  EXPECT_EQ(r.buttons, 1u << 31);
  script.Deliver(3, *display, &pads);
  EXPECT_FALSE(pads.Read(1, r));
  struct TNone : TDisplayEventHandler {
    int count = 0;
    void OnDisplayEvent(const TDisplayEvent&) override { ++count; }
  } none;
  // Nothing may arrive here: all the lines were joystick events, and those bypass the display.
  display->DispatchEvents(none);
  EXPECT_EQ(none.count, 0);
}

}  // namespace
}  // namespace lumov

namespace lumov {
namespace {

TEST(InputScript, PositionsMayNameAnItemAndTypeLinesTypeAWord) {
  std::string error;
  auto events = ParseInputScript(
      "1 mouse move @inspector:x\n2 mouse down left @PM:N5\n3 type 90\n4 mouse up left 5 6\n",
      error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 4u);
  // The text after the @ is kept as written, colon included; it is not turned into a position
  // while parsing.
  EXPECT_EQ((*events)[0].item, "inspector:x");
  EXPECT_EQ((*events)[1].item, "PM:N5");
  EXPECT_EQ((*events)[1].event.button, kMouseLeft);
  EXPECT_EQ((*events)[2].event.kind, TDisplayEventKind::kTextInput);
  EXPECT_STREQ((*events)[2].event.text, "90");
  EXPECT_TRUE((*events)[3].item.empty());
  // The text is a single word, so a second one is an error, and so is an @ with no name after it.
  EXPECT_FALSE(ParseInputScript("1 type a b", error));
  EXPECT_FALSE(ParseInputScript("1 mouse move @", error));
}

}  // namespace
}  // namespace lumov
