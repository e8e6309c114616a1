#include "host/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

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
    "  FRAME activate | FRAME deactivate | FRAME close\n"
    "Frames count frame periods from the start; the events of frame F arrive just\n"
    "before frame F runs.\n";

namespace {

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

bool Is(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
  }
  return true;
}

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

// One event line (without its frame); empty error on success.
std::string ParseEvent(const std::vector<std::string_view>& w, TDisplayEvent& e) {
  using K = TDisplayEventKind;
  size_t n = w.size();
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
      if (n != 5 || !Number(w[3], e.x) || !Number(w[4], e.y)) return "FRAME mouse move X Y";
      e.kind = K::kMouseMove;
      return "";
    }
    if (Is(w[2], "down") || Is(w[2], "up")) {
      e.kind = Is(w[2], "down") ? K::kMouseDown : K::kMouseUp;
      if (n != 6) return "FRAME mouse down|up left|right|middle X Y";
      e.button = ButtonNamed(w[3]);
      if (e.button == 0) return "unknown mouse button '" + std::string(w[3]) + "'";
      if (!Number(w[4], e.x) || !Number(w[5], e.y)) return "FRAME mouse down|up BUTTON X Y";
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
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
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
      reason = ParseEvent(w, scripted.event);
    }
    if (!reason.empty()) {
      error = "line " + std::to_string(lineNumber) + ": " + reason;
      return std::nullopt;
    }
    events.push_back(scripted);
  }
  std::stable_sort(
      events.begin(), events.end(),
      [](const TScriptedEvent& a, const TScriptedEvent& b) { return a.frame < b.frame; });
  return events;
}

void TInputScript::Deliver(int64_t frame, TDisplay& display) {
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    display.Inject(events_[next_].event);
    ++next_;
  }
}

}  // namespace lumov
