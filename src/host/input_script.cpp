/*
 * Turns the text of an input script into events sorted by frame and later plays them back.
 * ParseInputScript splits each line into words, reads the frame number and passes the words to
 * ParseEvent, which hands joystick lines on to ParseJoystick. These two answer with an error text,
 * empty on success, and the first error ends the parse. TInputScript::Deliver then walks the
 * sorted list with a cursor that only moves forward, so it has to be called with rising frame
 * numbers.
 */
#include "host/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "host/scripted_joysticks.h"
#include "host/ui/ui_context.h"
#include "platform/display/virtual_keys.h"

namespace lumov {

const char* const kInputScriptHelp =
    "Input script (--input FILE), one event a line, '#' starts a comment:\n"
    "  FRAME key down KEY | FRAME key up KEY   KEY: A, 7, LEFT, SPACE, ENTER, ESC,\n"
    "                                          SHIFT, CTRL, ALT, F1 ... or a code 1-255\n"
    "  FRAME mouse move X Y\n"
    "  FRAME mouse down left|right|middle X Y\n"
    "  FRAME mouse up left|right|middle X Y\n"
    "  FRAME mouse wheel STEPS\n"
    "  (X Y may be @NAME: the middle of the editor's or a menu's item of that\n"
    "   name, e.g. @menu:S4, @inspector:x, @palette:Star)\n"
    "  FRAME type TEXT                        TEXT typed into the box that has the keys\n"
    "  FRAME activate | FRAME deactivate | FRAME close\n"
    "  FRAME joystick N move X Y          N: 0 or 1; X Y: stick, -32768..32767\n"
    "  FRAME joystick N down|up BUTTON    BUTTON: a, b, x, y or a number 0-31\n"
    "  FRAME joystick N plug|unplug       (a joystick is there from its first line)\n"
    "Frames count frame periods from the start; the events of frame F arrive just\n"
    "before frame F runs.\n";

namespace {

// The words are views into the line, so the script text must outlive them; ParseEvent copies what
// it keeps.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Only the word is lowered, so the keyword has to be given in lower case.
bool Is(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
  }
  return true;
}

// The whole word must be used up, so "12x" fails, as does a value too large for T. from_chars
// takes no leading plus, so it is stepped over here.
template <typename T>
bool Number(std::string_view word, T& out) {
  const char* begin = word.data();
  if (!word.empty() && word[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size() && begin != end;
}

uint32_t ButtonNamed(std::string_view word) {
  if (Is(word, "left")) return kMouseLeft;
  if (Is(word, "right")) return kMouseRight;
  if (Is(word, "middle")) return kMouseMiddle;
  return 0;
}

// Letters and numbers share one range: "y" and "3" both give 3. Anything else, such as "32", gives
// -1.
int32_t JoystickButtonNamed(std::string_view word) {
  const char* names[] = {"a", "b", "x", "y"};
  for (int32_t i = 0; i < 4; ++i) {
    if (Is(word, names[i])) return i;
  }
  int32_t n = -1;
  if (Number(word, n) && n >= 0 && n < 32) return n;
  return -1;
}

std::string ParseJoystick(const std::vector<std::string_view>& w, TJoystickEvent& j) {
  size_t n = w.size();
  // The count is tested first because w[2] and w[3] are read right after it, here and in the
  // branches below.
  if (n < 4 || !Number(w[2], j.joystick) || (j.joystick != 0 && j.joystick != 1)) {
    return "a joystick event is FRAME joystick 0|1 move|down|up|plug|unplug ...";
  }
  if (Is(w[3], "move")) {
    if (n != 6 || !Number(w[4], j.x) || !Number(w[5], j.y) || j.x < -32768 || j.x > 32767 ||
        j.y < -32768 || j.y > 32767) {
      return "FRAME joystick N move X Y, X and Y from -32768 to 32767";
    }
    j.kind = TJoystickEvent::kMove;
    return "";
  }
  if (Is(w[3], "down") || Is(w[3], "up")) {
    j.kind = Is(w[3], "down") ? TJoystickEvent::kDown : TJoystickEvent::kUp;
    if (n != 5) return "FRAME joystick N down|up BUTTON";
    j.button = JoystickButtonNamed(w[4]);
    if (j.button < 0) return "unknown joystick button '" + std::string(w[4]) + "'";
    return "";
  }
  if (Is(w[3], "plug") || Is(w[3], "unplug")) {
    j.kind = Is(w[3], "plug") ? TJoystickEvent::kPlug : TJoystickEvent::kUnplug;
    return n == 4 ? "" : "nothing follows '" + std::string(w[3]) + "'";
  }
  return "unknown joystick event '" + std::string(w[3]) + "'";
}

// One event line (without its frame); empty error on success.
std::string ParseEvent(const std::vector<std::string_view>& w, TDisplayEvent& e, TJoystickEvent& j,
                       std::string& item) {
  using K = TDisplayEventKind;
  // w[0] is the frame number, already read by the caller, so the event's own words start at w[1].
  size_t n = w.size();
  if (n >= 2 && Is(w[1], "type")) {
    // The strict comparison leaves at least one byte of e.text untouched after the word, as copy
    // writes no terminator.
    if (n != 3 || w[2].size() >= sizeof e.text)
      return "FRAME type TEXT (one word, at most 31 bytes)";
    e.kind = K::kTextInput;
    w[2].copy(e.text, w[2].size());
    return "";
  }
  // A position given as @NAME: the item's middle, found when the event is
  // handed out.
  auto position = [&](size_t at) {
    // The name must be the last word and have at least one character after the @. Only the name is
    // stored; e.x and e.y are filled in by Deliver. With "5 mouse move @menu:S4", n is 4, at is 3
    // and item becomes "menu:S4".
    if (n == at + 1 && w[at].size() > 1 && w[at][0] == '@') {
      item = std::string(w[at].substr(1));
      return true;
    }
    return n == at + 2 && Number(w[at], e.x) && Number(w[at + 1], e.y);
  };
  if (n >= 2 && Is(w[1], "joystick")) return ParseJoystick(w, j);
  const std::pair<const char*, K> bare[] = {
      {"activate", K::kActivate}, {"deactivate", K::kDeactivate}, {"close", K::kClose}};
  for (auto [word, kind] : bare) {
    if (n >= 2 && Is(w[1], word)) {
      e.kind = kind;
      return n == 2 ? "" : "nothing follows '" + std::string(word) + "'";
    }
  }
  if (n >= 2 && Is(w[1], "key")) {
    if (n != 4) return "a key event is FRAME key down|up KEY";
    if (Is(w[2], "down")) {
      e.kind = K::kKeyDown;
    } else if (Is(w[2], "up")) {
      e.kind = K::kKeyUp;
    } else {
      return "a key goes down or up, not '" + std::string(w[2]) + "'";
    }
    e.key = VirtualKeyFromName(w[3]);
    if (e.key < 0) return "unknown key '" + std::string(w[3]) + "'";
    return "";
  }
  if (n >= 3 && Is(w[1], "mouse")) {
    if (Is(w[2], "move")) {
      if (!position(3)) return "FRAME mouse move X Y";
      e.kind = K::kMouseMove;
      return "";
    }
    if (Is(w[2], "down") || Is(w[2], "up")) {
      e.kind = Is(w[2], "down") ? K::kMouseDown : K::kMouseUp;
      // A named position takes one word where X Y takes two, so a button line has five or six
      // words. Checking this first makes w[3] safe to read and lets a bad button be reported
      // before a bad position.
      bool named = n == 5 && w[4].size() > 1 && w[4][0] == '@';
      if (n != 6 && !named) return "FRAME mouse down|up left|right|middle X Y";
      e.button = ButtonNamed(w[3]);
      if (e.button == 0) return "unknown mouse button '" + std::string(w[3]) + "'";
      if (!position(4)) return "FRAME mouse down|up BUTTON X Y";
      return "";
    }
    if (Is(w[2], "wheel")) {
      if (n != 4 || !Number(w[3], e.wheel)) return "FRAME mouse wheel STEPS";
      e.kind = K::kMouseWheel;
      return "";
    }
    return "unknown mouse event '" + std::string(w[2]) + "'";
  }
  return "unknown event '" + std::string(n >= 2 ? w[1] : std::string_view()) + "'";
}

}  // namespace

std::optional<std::vector<TScriptedEvent>> ParseInputScript(std::string_view text,
                                                            std::string& error) {
  std::vector<TScriptedEvent> events;
  int lineNumber = 0;
  size_t pos = 0;
  // The comparison includes the end, so text that closes with a newline gives one more, empty
  // line, which is skipped below. Without a final newline, end becomes the size and pos passes it,
  // which ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the file.
    ++lineNumber;
    // The cut comes before the split into words, so a # cannot be part of typed text or an item
    // name.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    TScriptedEvent scripted;
    std::string reason;
    if (!Number(w[0], scripted.frame) || scripted.frame < 0) {
      reason = "a line starts with a frame number, not '" + std::string(w[0]) + "'";
    } else if (w.size() < 2) {
      reason = "an event is missing after the frame number";
    } else {
      reason = ParseEvent(w, scripted.event, scripted.joy, scripted.item);
    }
    if (!reason.empty()) {
      error = "line " + std::to_string(lineNumber) + ": " + reason;
      return std::nullopt;
    }
    events.push_back(scripted);
  }
  // Stability keeps events of one frame in line order, so a key down written before its key up
  // also arrives first.
  std::stable_sort(
      events.begin(), events.end(),
      [](const TScriptedEvent& a, const TScriptedEvent& b) { return a.frame < b.frame; });
  return events;
}

void TInputScript::Deliver(int64_t frame, TDisplay& display, TScriptedJoysticks* joysticks) {
  // Events of frames that were passed over are still delivered. With events at 3, 5 and 5,
  // Deliver(4) hands out the first and Deliver(5) the other two.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const TScriptedEvent& e = events_[next_];
    if (e.joy.kind == TJoystickEvent::kNone && !e.item.empty()) {
      // A copy is changed, since the stored event carries no position of its own. The item is
      // looked up only now because its place depends on what has been drawn by this frame.
      TDisplayEvent event = e.event;
      TUiItemRect rect;
      // An item that was never drawn leaves the pointer where it is.
      TDisplayPoint at = display.CursorPosition();
      if (FindItemRect(e.item, rect)) {
        // The item's rectangle is in window coordinates, while injected events take picture
        // coordinates.
        at = display.WindowToPicture(static_cast<int32_t>(rect.CentreX()),
                                     static_cast<int32_t>(rect.CentreY()));
      }
      event.x = at.x;
      event.y = at.y;
      display.Inject(event);
    } else if (e.joy.kind == TJoystickEvent::kNone) {
      display.Inject(e.event);
    } else if (joysticks != nullptr) {
      joysticks->Apply(e.joy);
    }
    ++next_;
  }
}

bool TInputScript::HasJoystickEvents() const {
  for (const TScriptedEvent& e : events_) {
    if (e.joy.kind != TJoystickEvent::kNone) return true;
  }
  return false;
}

}  // namespace lumov
