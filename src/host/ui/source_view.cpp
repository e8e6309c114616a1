/*
 * Draws the debugger's source tab with ImGui and hands what a person does there back to the
 * engine. A stop comes in through the front end's Stopped, which marks the tab as wanted and then
 * runs the message loop until a run command is given. Drawing notices the new stop count, reads
 * the stack, scopes and watch values into state kept per kernel, and the panels draw from that.
 * Edits and removed watches only mark those values stale, and the next drawn frame reads them
 * again. The run buttons and the function keys end in the same engine calls, which are what let
 * the waiting loop return.
 */
#include "host/ui/source_view.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "frontend/source_position.h"
#include "host/ui/ui_context.h"
#include "platform/core/text_codec.h"
#include "platform/display/virtual_keys.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// What the tab keeps between frames; the values of a stop are read once per
// stop (and again after an edit), not in every frame.
struct TSourceViewState {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kSourceView;
  std::string path;                // the host path shown
  std::vector<std::string> lines;  // UTF-8
  // Modification time of the text held in lines; Load reads the file again when this or the path
  // differs. Load takes a negative time as no file.
  int64_t stamp = -2;
  int32_t cursorLine = 0;
  // The stop count DrawSourceView last reacted to. It starts at 0 like the engine's own count, so
  // nothing looks new before the first stop.
  int64_t seenStop = 0;
  // Set by Stopped and kept through the first drawn frame of that stop, where DrawListing needs it
  // to scroll; the frame after clears it.
  bool wantsFront = false;
  int32_t frameId = 0;    // the selected frame of the stop
  int64_t valuesOf = -1;  // the stop the caches below belong to
  std::vector<TFrameInfo> frames;
  std::vector<TScopeInfo> scopes;
  // Members by container reference, filled when a node is first drawn open. References belong to
  // one stop, so ReadStop empties this.
  std::map<int32_t, std::vector<TVariableInfo>> children;
  // The value being edited: its container and name; what is typed; why the
  // last edit was refused.
  int32_t editContainer = 0;
  std::string editName;
  // False until the edit field has asked for the keyboard focus; a refused edit sets it back so
  // the field asks again.
  bool editStarted = false;
  char editInput[256] = {};
  std::string editError;
  std::vector<std::string> watches;
  // Runs parallel to watches by index, but may be shorter: a watch added while the game runs gets
  // its value at the next stop.
  std::vector<TEvaluation> watchValues;
  char watchInput[256] = {};
};

TSourceViewState& State() {
  return KernelPart<TSourceViewState>();
}

// A caption from the message catalogue (kernel text) for the screen.
std::string Text(const char* key) {
  return Cp932ToUtf8(CatalogueText(key));
}
// ImGui hides what follows "##" but makes it part of the widget's identity, so equal or translated
// captions do not disturb which widget is which.
std::string Label(const char* key, const char* id) {
  return Text(key) + "##" + id;
}

// Shows a file, doing nothing if the same path with the same modification time is already held.
// When the file can't be read, the path is kept with an empty listing, so asking again for it
// costs no second read until its time changes.
void Load(TSourceViewState& s, const std::string& path) {
  std::string kernelPath = KernelPathFromHost(path);
  int64_t stamp = FileModifiedNanos(kernelPath);
  if (path == s.path && stamp == s.stamp) return;
  s.path = path;
  s.stamp = stamp;
  s.lines.clear();
  std::optional<std::string> text = stamp < 0 ? std::nullopt : ReadTextLines(kernelPath);
  if (!text) return;
  size_t at = 0;
  while (at < text->size()) {
    size_t end = text->find("\r\n", at);
    // The last line may lack its line end. "a\r\nb" gives "a" from 0 to 1, then "b" from 3 to 4,
    // and at becomes 6, past the end. Text that ends in "\r\n" adds no empty line after it.
    if (end == std::string::npos) end = text->size();
    s.lines.push_back(Cp932ToUtf8(std::string_view(*text).substr(at, end - at)));
    at = end + 2;
  }
}

// The sources of the game's classes (its project and pages), by host path.
void GameSources(TResource* at, std::set<std::string>& out) {
  if (auto* list = dynamic_cast<TResourceList*>(at)) {
    for (int i = 0; i < list->Count(); ++i) GameSources(list->Item(i), out);
    return;
  }
  auto* cls = dynamic_cast<TRTTI*>(at);
  if (!cls || cls->Src().empty()) return;
  std::string dotted = cls->DottedName();
  // rfind with position 0 can only match at the start, so this is a prefix test: names under
  // neither "project." nor "usr." are left out.
  if (dotted.rfind("project.", 0) != 0 && dotted.rfind("usr.", 0) != 0) return;
  out.insert(CanonicalSourcePath(HostPathFor(cls->Src())));
}

// The caches of the stop: frames, scopes of the selected frame, watches.
void ReadStop(TSourceViewState& s) {
  TSourceDebugger& e = SourceDebugger();
  if (s.valuesOf == e.StopCount()) return;
  s.valuesOf = e.StopCount();
  s.frames = e.StackTrace(e.LastStop().threadId);
  // A frame already selected is kept, so a second reading after an edit stays with the frame the
  // person chose. With an empty stack the id stays 0, which Evaluate takes as the innermost frame.
  if (s.frameId == 0 && !s.frames.empty()) s.frameId = s.frames[0].id;
  s.scopes = e.Scopes(s.frameId);
  s.children.clear();
  s.watchValues.clear();
  for (const std::string& w : s.watches) s.watchValues.push_back(e.Evaluate(w, s.frameId));
}

// Only marks the caches stale, since it is called while the panels are still drawing from them;
// ReadStop replaces them in the next frame. No stop count is -1, so the comparison there is sure
// to fail.
void Refresh(TSourceViewState& s) {
  s.valuesOf = -1;
}

void DrawValue(TSourceViewState& s, const TVariableInfo& v, int32_t container, int depth);

// Asks the engine for a container's members the first time it is drawn open and answers from the
// cache in later frames, so closed nodes cost nothing.
void DrawChildren(TSourceViewState& s, int32_t reference, int depth) {
  auto it = s.children.find(reference);
  if (it == s.children.end()) {
    it = s.children.emplace(reference, SourceDebugger().Variables(reference)).first;
  }
  // A copy: opening a child adds to the cache.
  std::vector<TVariableInfo> list = it->second;
  for (const TVariableInfo& v : list) DrawValue(s, v, reference, depth + 1);
}

// What may be typed as a new value: a number, a string in double quotes or
// null. Anything else (a call, an assignment) is an expression, which the
// watch list is for; here it is refused.
bool SafeLiteral(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  text = text.substr(first);
  if (text == "null") return true;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      // A backslash takes the next character with it, so \" does not end the string. In "a\" the
      // skip lands on the final quote, leaving the string without an end, and it is refused.
      if (text[i] == '\\') {
        ++i;
        if (i + 1 >= text.size()) return false;  // the closing quote escaped
      } else if (text[i] == '"' || text[i] == '\n' || text[i] == '\r') {
        return false;
      }
    }
    return true;
  }
  // Numbers are an optional minus, digits and at most one dot: "-1.5", "5." and ".5" pass, while
  // "1e3", "+1" and "1.2.3" do not.
  size_t i = text[0] == '-' ? 1 : 0;
  size_t digits = 0, dots = 0;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++digits;
    } else if (text[i] == '.' && dots == 0) {
      ++dots;
    } else {
      return false;
    }
  }
  // Without this count a lone "-" or "." would pass as a number.
  return digits > 0;
}

// A number, string or null value opens a field on a click; Enter sets what
// was typed, Escape leaves the value as it was.
void DrawEdit(TSourceViewState& s, const TVariableInfo& v, int32_t container) {
  ImGui::TextUnformatted((v.name + " =").c_str());
  ImGui::SameLine();
  ImGui::SetNextItemWidth(180);
  if (!s.editStarted) {
    ImGui::SetKeyboardFocusHere();
    s.editStarted = true;
  }
  bool entered = ImGui::InputText("##edit", s.editInput, sizeof s.editInput,
                                  ImGuiInputTextFlags_EnterReturnsTrue);
  NoteItem("source:EditValue");
  if (ImGui::IsItemActive() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
    s.editContainer = 0;
    s.editError.clear();
    return;
  }
  if (!entered) return;
  // The check looks only at what was typed, not at the old value's type, so an int may be replaced
  // by a string or null.
  if (!SafeLiteral(s.editInput)) {
    s.editError = Text("Only a number, a string in quotes or null");
    s.editStarted = false;
    return;
  }
  TEvaluation set = SourceDebugger().SetVariable(container, v.name, s.editInput);
  if (!set.ok) {
    s.editError = set.error;
    s.editStarted = false;
    return;
  }
  s.editContainer = 0;
  s.editError.clear();
  Refresh(s);
}

bool Editable(const TVariableInfo& v) {
  return v.reference == 0 &&
         (v.type == "null" || v.type == "int" || v.type == "float" || v.type == "string");
}

// Draws one value as a tree node, an open edit field or a plain bullet. Values directly in a scope
// have depth 1, so nodes open at depths 1 to 7; at depth 8 an object is a bullet, which bounds the
// nesting when objects refer to each other in a circle.
void DrawValue(TSourceViewState& s, const TVariableInfo& v, int32_t container, int depth) {
  std::string line = v.name + " = " + v.value;
  ImGui::PushID(v.name.c_str());
  if (v.reference > 0 && depth < 8) {
    if (ImGui::TreeNode("##value", "%s", line.c_str())) {
      DrawChildren(s, v.reference, depth);
      ImGui::TreePop();
    }
  } else if (s.editContainer == container && s.editName == v.name && container > 0) {
    DrawEdit(s, v, container);
    if (!s.editError.empty()) ImGui::TextColored(ImVec4(0.8f, 0, 0, 1), "%s", s.editError.c_str());
  } else {
    ImGui::BulletText("%s", line.c_str());
    NoteItem("source:value:" + v.name);
    if (Editable(v) && container > 0 && ImGui::IsItemClicked()) {
      // Container and name together say which value is being edited, because the same name can
      // occur in several containers. Container 0 means no edit is open.
      s.editContainer = container;
      s.editName = v.name;
      s.editStarted = false;
      s.editError.clear();
      std::snprintf(s.editInput, sizeof s.editInput, "%s", v.value.c_str());
    }
  }
  ImGui::PopID();
}

void DrawButtons(TSourceViewState& s, bool stopped) {
  TSourceDebugger& e = SourceDebugger();
  uint32_t thread = e.LastStop().threadId;
  // Draws one button of the row and reports a press only when it is enabled. Each call leaves the
  // cursor on the same line, hence the NewLine after the last button.
  auto button = [](const std::string& caption, const char* name, bool enabled) {
    if (!enabled) ImGui::BeginDisabled();
    bool pressed = ImGui::Button(caption.c_str());
    if (!enabled) ImGui::EndDisabled();
    NoteItem(name);
    ImGui::SameLine();
    return pressed && enabled;
  };
  if (button(Label("Continue (F5)", "continue"), "source:Continue", stopped)) e.Continue();
  if (button(Label("Step Over (F10)", "over"), "source:StepOver", stopped)) e.StepOver(thread);
  if (button(Label("Step Into (F11)", "into"), "source:StepIn", stopped)) e.StepIn(thread);
  if (button(Label("Step Out (Shift+F11)", "out"), "source:StepOut", stopped)) e.StepOut(thread);
  if (button(Label("Pause", "pause"), "source:Pause", !stopped && e.Installed())) e.Pause();
  bool cursor = stopped && s.cursorLine > 0 && !s.path.empty();
  if (button(Label("Run to Cursor", "runto"), "source:RunToCursor", cursor)) {
    e.RunToLine(s.path, s.cursorLine);
  }
  ImGui::NewLine();
  if (stopped) {
    const TStopInfo& stop = e.LastStop();
    std::string where =
        std::filesystem::path(stop.path).filename().string() + ":" + std::to_string(stop.line);
    ImGui::Text("%s %s", Text("Stopped at").c_str(), where.c_str());
    // Named by the place, so a driver of the window sees each new place.
    NoteItem("source:StoppedAt:" + where);
  } else {
    ImGui::TextUnformatted(Text("Running").c_str());
  }
}

void DrawFileChoice(TSourceViewState& s) {
  std::set<std::string> sources;
  GameSources(RootResource(), sources);
  // The file shown may be outside the game's own classes, for instance after a stop there; adding
  // it keeps it among the choices.
  if (!s.path.empty()) sources.insert(s.path);
  if (s.path.empty() && !sources.empty()) Load(s, *sources.begin());
  std::string shown = std::filesystem::path(s.path).filename().string();
  ImGui::SetNextItemWidth(240);
  if (ImGui::BeginCombo(Label("File", "file").c_str(), shown.c_str())) {
    for (const std::string& path : sources) {
      std::string name = std::filesystem::path(path).filename().string();
      // The full path serves as the hidden identity, so files of the same name in different
      // folders remain separate entries.
      if (ImGui::Selectable((name + "##" + path).c_str(), path == s.path)) Load(s, path);
    }
    ImGui::EndCombo();
  }
  NoteItem("source:File");
}

void DrawListing(TSourceViewState& s, bool stopped, float height) {
  TSourceDebugger& e = SourceDebugger();
  std::set<int32_t> breakLines, disabled;
  std::string canonical = CanonicalSourcePath(s.path);
  for (const TBreakpoint& b : e.Breakpoints()) {
    // A breakpoint keeps its path as it was given, so both sides are brought to canonical form
    // before they are compared.
    if (CanonicalSourcePath(b.path) != canonical) continue;
    (b.enabled ? breakLines : disabled).insert(b.line);
  }
  // Lines count from 1, so 0 matches none and no arrow is drawn when the selected frame lies in
  // another file.
  int32_t current = 0;
  if (stopped) {
    for (const TFrameInfo& f : s.frames) {
      if (f.id == s.frameId && f.path == canonical) current = f.line;
    }
  }
  ImGui::BeginChild("##source", ImVec2(0, height), true, ImGuiWindowFlags_HorizontalScrollbar);
  for (size_t i = 0; i < s.lines.size(); ++i) {
    auto line = static_cast<int32_t>(i + 1);
    // Many lines have the same text or none at all; the line number keeps their widgets apart.
    ImGui::PushID(line);
    // The gutter: a click sets or takes away the line's breakpoint.
    const char* mark = breakLines.count(line) ? "●" : disabled.count(line) ? "○" : " ";
    char gutter[32];
    std::snprintf(gutter, sizeof gutter, "%s%4d", mark, line);
    if (ImGui::Selectable(gutter, false, 0, ImVec2(56, 0))) e.ToggleBreakpoint(s.path, line);
    NoteItem("source:line" + std::to_string(line));
    ImGui::SameLine();
    std::string text = (line == current ? "→ " : "  ") + s.lines[i];
    bool highlighted = line == current || line == s.cursorLine;
    // The clicked line becomes the cursor line, which Run to Cursor and F9 act on.
    if (ImGui::Selectable(text.c_str(), highlighted)) s.cursorLine = line;
    // The listing moves to a stop only when its line is out of sight, so
    // the lines under the pointer stay where they are.
    if (line == current && s.wantsFront && !ImGui::IsItemVisible()) ImGui::SetScrollHereY(0.4f);
    ImGui::PopID();
  }
  ImGui::EndChild();
}

void DrawStackAndValues(TSourceViewState& s) {
  TSourceDebugger& e = SourceDebugger();
  ImGui::TextUnformatted(Text("Call Stack").c_str());
  ImGui::BeginChild("##stack", ImVec2(0, 90), true);
  for (const TFrameInfo& f : s.frames) {
    if (ImGui::Selectable((f.name + "##" + std::to_string(f.id)).c_str(), f.id == s.frameId)) {
      s.frameId = f.id;
      s.scopes = e.Scopes(f.id);
      // The stack is the same for every frame of a stop, so only what depends on the frame is read
      // anew: scopes, opened members and watch values. The stop count has not moved, so ReadStop
      // would not do it.
      s.children.clear();
      s.watchValues.clear();
      for (const std::string& w : s.watches) s.watchValues.push_back(e.Evaluate(w, s.frameId));
      if (!f.path.empty()) Load(s, f.path);
    }
  }
  ImGui::EndChild();
  ImGui::TextUnformatted(Text("Variables").c_str());
  ImGui::BeginChild("##variables", ImVec2(0, 140), true);
  for (const TScopeInfo& scope : s.scopes) {
    std::string caption = Text(scope.name.c_str()) + "##" + scope.name;
    // Globals start closed, so their members are not asked for until someone opens the node; the
    // other scopes are open from the start.
    ImGuiTreeNodeFlags open = scope.name == "Globals" ? 0 : ImGuiTreeNodeFlags_DefaultOpen;
    if (ImGui::TreeNodeEx(caption.c_str(), open)) {
      DrawChildren(s, scope.reference, 0);
      ImGui::TreePop();
    }
  }
  ImGui::EndChild();
}

void DrawWatches(TSourceViewState& s, bool stopped) {
  TSourceDebugger& e = SourceDebugger();
  ImGui::TextUnformatted(Text("Watch").c_str());
  for (size_t i = 0; i < s.watches.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    std::string value = !stopped || i >= s.watchValues.size() ? std::string("-")
                        : s.watchValues[i].ok                 ? s.watchValues[i].value.value
                                                              : s.watchValues[i].error;
    if (ImGui::SmallButton("x")) {
      s.watches.erase(s.watches.begin() + static_cast<ptrdiff_t>(i));
      Refresh(s);
      ImGui::PopID();
      // The loop ends here because the erase has shifted the later watches away from their values;
      // Refresh brings both lists into line in the next frame. The PopID before it keeps the ID
      // stack balanced.
      break;
    }
    ImGui::SameLine();
    ImGui::Text("%s = %s", s.watches[i].c_str(), value.c_str());
    ImGui::PopID();
  }
  ImGui::SetNextItemWidth(200);
  bool entered = ImGui::InputText("##watch", s.watchInput, sizeof s.watchInput,
                                  ImGuiInputTextFlags_EnterReturnsTrue);
  NoteItem("source:WatchInput");
  ImGui::SameLine();
  if ((ImGui::Button(Label("Add", "addwatch").c_str()) || entered) && s.watchInput[0]) {
    s.watches.emplace_back(s.watchInput);
    s.watchInput[0] = 0;
    if (stopped) s.watchValues.push_back(e.Evaluate(s.watches.back(), s.frameId));
  }
  NoteItem("source:AddWatch");
}

// The object browser: live objects by class, and the game's processes (its
// characters) by name.
void DrawObjects() {
  TSourceDebugger& e = SourceDebugger();
  // Leaving early while the header is closed spares the count of live objects, which is otherwise
  // taken in every drawn frame.
  if (!ImGui::CollapsingHeader(Label("Objects", "objects").c_str())) return;
  for (const auto& [name, count] : e.LiveObjectsByClass()) {
    ImGui::BulletText("%s  %d", name.c_str(), count);
  }
  ImGui::Separator();
  for (const TThreadInfo& t : e.Threads()) ImGui::BulletText("%s", t.name.c_str());
}

void DrawBreakpoints() {
  TSourceDebugger& e = SourceDebugger();
  ImGui::TextUnformatted(Text("Breakpoints").c_str());
  // Breakpoints() answers a copy, so removing or switching one inside the loop does not disturb
  // the iteration.
  for (const TBreakpoint& b : e.Breakpoints()) {
    ImGui::PushID(b.id);
    bool enabled = b.enabled;
    if (ImGui::Checkbox("##on", &enabled)) e.SetBreakpointEnabled(b.id, enabled);
    ImGui::SameLine();
    ImGui::Text("%s:%d%s%s%s%s", std::filesystem::path(b.path).filename().string().c_str(), b.line,
                b.condition.empty() ? "" : "  if ", b.condition.c_str(),
                b.hitCondition.empty() ? "" : "  hits ", b.hitCondition.c_str());
    NoteItem("source:Breakpoint:" + std::filesystem::path(b.path).filename().string() + ":" +
             std::to_string(b.line));
    ImGui::SameLine();
    if (ImGui::SmallButton(Label("Remove", "remove").c_str())) e.RemoveBreakpoint(b.id);
    ImGui::PopID();
  }
}

}  // namespace

// Only reads the flag; DrawSourceView clears it, so the answer stays true until the tab has been
// drawn for the new stop and then once more.
bool SourceViewWantsFront() {
  TSourceViewState& s = State();
  bool wants = s.wantsFront;
  return wants;
}

void DrawSourceView() {
  TSourceViewState& s = State();
  TSourceDebugger& e = SourceDebugger();
  bool stopped = e.IsStopped();
  if (stopped && s.seenStop != e.StopCount()) {
    s.seenStop = e.StopCount();
    // Frame ids and container references of the previous stop mean nothing now. Both are dropped
    // before ReadStop, which then picks the first frame of the new stack.
    s.frameId = 0;
    s.editContainer = 0;
    ReadStop(s);
    if (!e.LastStop().path.empty()) Load(s, e.LastStop().path);
  } else {
    s.wantsFront = false;
  }
  // Does nothing right after the reading above; it is here for later frames of the same stop, when
  // an edit or a removed watch has marked the caches stale.
  if (stopped) ReadStop(s);
  DrawButtons(s, stopped);
  DrawFileChoice(s);
  float avail = ImGui::GetContentRegionAvail().x;
  ImGui::BeginChild("##left", ImVec2(avail * 0.58f, 0));
  DrawListing(s, stopped, ImGui::GetContentRegionAvail().y - 120);
  DrawBreakpoints();
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("##right", ImVec2(0, 0));
  if (stopped) {
    DrawStackAndValues(s);
  } else {
    ImGui::TextUnformatted(Text("Running").c_str());
  }
  DrawWatches(s, stopped);
  DrawObjects();
  ImGui::EndChild();
}

// Answers whether the key was used. F9 works while the game runs too, but needs a shown file and a
// cursor line; the other keys count only during a stop.
bool SourceViewKey(int32_t virtualKey, bool shift) {
  TSourceDebugger& e = SourceDebugger();
  TSourceViewState& s = State();
  constexpr int32_t kF5 = 0x74, kF9 = 0x78, kF10 = 0x79, kF11 = 0x7A;
  if (virtualKey == kF9 && !s.path.empty() && s.cursorLine > 0) {
    e.ToggleBreakpoint(s.path, s.cursorLine);
    return true;
  }
  if (!e.IsStopped()) return false;
  uint32_t thread = e.LastStop().threadId;
  if (virtualKey == kF5) {
    e.Continue();
  } else if (virtualKey == kF10) {
    e.StepOver(thread);
  } else if (virtualKey == kF11 && shift) {
    // Tested before plain F11, which would otherwise take the key with shift held as well.
    e.StepOut(thread);
  } else if (virtualKey == kF11) {
    e.StepIn(thread);
  } else {
    return false;
  }
  return true;
}

// Called by the engine with the process held, and returning lets it go on. The stop itself is not
// needed here because drawing reads it from LastStop.
void TWindowDebugFrontEnd::Stopped(const TStopInfo& /*stop*/) {
  State().wantsFront = true;
  if (show_) show_();
  TSourceDebugger& e = SourceDebugger();
  // Messages must be handled inside this loop, since the button or key that gives the run command
  // arrives as one of them; Resumed turns true once it has.
  while (!e.Resumed()) {
    if (!handleMessage_ || !handleMessage_()) {
      // No window to wait in (or it is closing): the game goes on.
      e.Continue();
      break;
    }
  }
}

}  // namespace lumov
