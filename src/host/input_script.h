// Scripted input for reproducible runs (--input FILE): key and mouse events
// by frame number, one per line. Frames count the frame periods since the
// start; the events of frame F reach the window just before frame F runs.
//
//   # a comment; blank lines are ignored; words are separated by blanks
//   FRAME key down KEY          KEY: a name (A, 7, LEFT, SPACE, ENTER, ESC,
//   FRAME key up KEY                 SHIFT, CTRL, ALT, F1 ...) or a code 1-255
//   FRAME mouse move X Y        X Y: game-screen position (full screen: on the
//                               display at its scale, the bands included); the
//                               pointer moves there (MouseManager.refresh reads it)
//   FRAME mouse down BUTTON X Y BUTTON: left, right or middle
//   FRAME mouse up BUTTON X Y
//   FRAME mouse wheel STEPS     positive: away from the user
//   (X Y may be @NAME: the middle of the tool windows' item of that name,
//   as NoteItem named it when it was last drawn)
//   FRAME type TEXT             TEXT (one word) typed into the focused box
//   FRAME activate | FRAME deactivate | FRAME close
//   FRAME joystick N move X Y   N: 0 or 1; X Y: the stick, -32768..32767
//   FRAME joystick N down BUTTON  BUTTON: a, b, x, y or a number 0-31
//   FRAME joystick N up BUTTON
//   FRAME joystick N plug | FRAME joystick N unplug
//
// A joystick is there from its first event until it is unplugged.
// Keywords compare ignoring case. Lines may come in any order; events of one
// frame keep the order of their lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"

namespace lumov {

// A game controller's change; the joystick lines of the format.
struct TJoystickEvent {
  enum TKind : uint8_t { kNone, kMove, kDown, kUp, kPlug, kUnplug };
  TKind kind = kNone;
  int32_t joystick = 0;
  int32_t x = 0, y = 0;  // kMove
  int32_t button = 0;    // kDown, kUp
};

struct TScriptedEvent {
  int64_t frame = 0;
  TDisplayEvent event;  // when joy.kind is kNone
  TJoystickEvent joy;
  std::string item;  // a position given as @NAME: the item of that name
};

class TScriptedJoysticks;

// The events sorted by frame; nothing, with "line N: reason", when a line is
// malformed.
std::optional<std::vector<TScriptedEvent>> ParseInputScript(std::string_view text,
                                                            std::string& error);

// Hands out the events of each frame in turn.
class TInputScript {
 public:
  TInputScript() = default;
  explicit TInputScript(std::vector<TScriptedEvent> events) : events_(std::move(events)) {}
  // Injects into the display every event of a frame up to and including
  // frame; joystick events go to the joysticks.
  void Deliver(int64_t frame, TDisplay& display, TScriptedJoysticks* joysticks = nullptr);
  // Whether any line is a joystick event.
  bool HasJoystickEvents() const;
  bool Finished() const { return next_ >= events_.size(); }

 private:
  std::vector<TScriptedEvent> events_;
  size_t next_ = 0;
};

// The format above, as `lumov --help` shows it.
extern const char* const kInputScriptHelp;

}  // namespace lumov
