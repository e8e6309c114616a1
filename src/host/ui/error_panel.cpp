/*
 * Keeps a list of distinct error texts, newest first, and draws it as a strip across the window.
 * Report is the way in: it moves a known text to the front with a higher count, or adds a new
 * entry whose file and line come from ReportPlace. NoteEnded and MarkFixed work on entries already
 * listed, so a message has to be reported before NoteEnded can find it. Texts stay in kernel text
 * until Draw converts them to UTF-8 for ImGui.
 */
#include "host/ui/error_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "host/ui/ui_context.h"
#include "platform/core/text_codec.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// A panel that grew without end would cost memory and drawing time when a
// script reports a new text every frame.
constexpr size_t kMaxEntries = 200;

// Empty text answers false, so an empty line or column part never counts as a number.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool ReportPlace(std::string_view text, std::string& file, int32_t& line) {
  std::string_view first = text.substr(0, text.find('\n'));
  // FILE may hold ":" itself: the place ends at the first ": " after which
  // "LINE:COLUMN" stood.
  for (size_t end = first.find(": "); end != std::string_view::npos;
       end = first.find(": ", end + 1)) {
    std::string_view head = first.substr(0, end);
    size_t c2 = head.rfind(':');
    if (c2 == std::string_view::npos) continue;
    // With c2 at 0 the search finds that same colon again, and the c1 == 0 test below then rejects
    // the head, as it does for any empty file name.
    size_t c1 = head.rfind(':', c2 == 0 ? 0 : c2 - 1);
    if (c1 == std::string_view::npos || c1 == 0) continue;
    std::string_view l = head.substr(c1 + 1, c2 - c1 - 1), c = head.substr(c2 + 1);
    // Nine digits are at most 999999999, which fits an int32_t, so std::stoi below cannot throw.
    // The column is only checked for digits and not handed out.
    if (!AllDigits(l) || !AllDigits(c) || l.size() > 9) continue;
    file = std::string(head.substr(0, c1));
    line = std::stoi(std::string(l));
    return true;
  }
  return false;
}

bool TErrorPanel::Report(std::string_view text) {
  // A repeat also sets this, so a panel put away with Hide comes back with the next report.
  visible = true;
  auto same = std::find_if(entries_.begin(), entries_.end(),
                           [&](const TEntry& e) { return e.text == text; });
  if (same != entries_.end()) {
    // The entry is moved out before the erase, which would destroy it. It keeps its place and its
    // ended text on the way to the front.
    TEntry entry = std::move(*same);
    ++entry.count;
    entries_.erase(same);
    entries_.insert(entries_.begin(), std::move(entry));
    return false;
  }
  TEntry entry{std::string(text), 1, {}, 0, {}};
  if (!ReportPlace(text, entry.file, entry.line)) entry.file.clear();
  entries_.insert(entries_.begin(), std::move(entry));
  // The oldest entry goes when the 201st arrives. If its text is reported again later it counts as
  // new, starting at 1.
  if (entries_.size() > kMaxEntries) entries_.pop_back();
  return true;
}

void TErrorPanel::Clear() {
  entries_.clear();
}

void TErrorPanel::NoteEnded(std::string_view message, std::string_view className,
                            std::string_view methodName) {
  for (TEntry& e : entries_) {
    // The message may be just a part of the entry's text. The list is newest first, so the first
    // match is the latest report, and older entries holding the same message stay as they are.
    // Without a match nothing changes.
    if (e.text.find(message) == std::string::npos) continue;
    std::string what = methodName.empty() ? CatalogueText("main program") : std::string(methodName);
    e.ended = std::string(className) + CatalogueText("'s ") + what +
              CatalogueText(" ended by this error");
    return;
  }
}

int32_t TErrorPanel::MarkFixed(const std::vector<std::string>& hostFiles) {
  size_t before = entries_.size();
  // Paths are compared as exact strings, so hostFiles must spell them as the reports did. Entries
  // that name no file stay whatever was reloaded.
  std::erase_if(entries_, [&](const TEntry& e) {
    return !e.file.empty() &&
           std::find(hostFiles.begin(), hostFiles.end(), e.file) != hostFiles.end();
  });
  return static_cast<int32_t>(before - entries_.size());
}

int32_t TErrorPanel::Height(float lineHeight) {
  // The bar with its buttons, then whole rows of text.
  return static_cast<int32_t>(std::ceil(lineHeight * (kRows + 1) + 8));
}

void TErrorPanel::Draw(float top, float height, const TActions& actions, ImFont* mono) {
  if (!Shown()) return;
  ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x, top));
  ImGui::SetNextWindowSize(ImVec2(viewport->Size.x, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 2));
  // Opaque: the panel is part of the window, not a layer over the game.
  ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
  background.w = 1;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
  ImGui::Begin("###errorPanel", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::TextDisabled("%s %zu", Cp932ToUtf8(CatalogueText("Errors")).c_str(), entries_.size());
  ImGui::SameLine();
  // Clearing here empties the list before the loop below, which then draws no rows in this frame;
  // from the next frame on Shown() is false.
  if (ImGui::SmallButton(Cp932ToUtf8(CatalogueText("Clear")).c_str())) Clear();
  NoteItem("errors:clear");
  ImGui::SameLine();
  if (ImGui::SmallButton(Cp932ToUtf8(CatalogueText("Restart page")).c_str()) &&
      actions.restartPage) {
    actions.restartPage();
  }
  NoteItem("errors:restart");
  ImGui::SameLine();
  if (ImGui::SmallButton(Cp932ToUtf8(CatalogueText("Hide")).c_str())) visible = false;
  NoteItem("errors:hide");
  ImGui::BeginChild("list", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TEntry& e = entries_[i];
    ImGui::PushID(static_cast<int>(i));
    // The group makes count, text and ended line one item, so the hover and click tests after
    // EndGroup cover the whole entry.
    ImGui::BeginGroup();
    ImVec4 red(0.85f, 0.25f, 0.25f, 1);
    if (e.count > 1) {
      ImGui::TextColored(red, "x%d", e.count);
    } else {
      ImGui::TextColored(red, "  ");
    }
    ImGui::SameLine();
    // Whole lines, never wrapped, in a monospaced face: the caret stays
    // under its column.
    std::string utf8 = Cp932ToUtf8(e.text);
    if (mono) ImGui::PushFont(mono);
    // Drawn unformatted, so a percent sign in a script's text is not taken for a format code.
    ImGui::TextUnformatted(utf8.c_str());
    if (mono) ImGui::PopFont();
    if (!e.ended.empty()) ImGui::TextColored(red, "%s", Cp932ToUtf8(e.ended).c_str());
    ImGui::EndGroup();
    NoteItem("errors:entry" + std::to_string(i));
    if (!e.file.empty()) {
      if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::SetTooltip("%s:%d", Cp932ToUtf8(e.file).c_str(), e.line);
      }
      if (ImGui::IsItemClicked() && actions.open) actions.open(e.file, e.line);
    }
    ImGui::Separator();
    ImGui::PopID();
  }
  ImGui::EndChild();
  ImGui::End();
  // The pops must match the pushes above: one colour and two style variables.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}

}  // namespace lumov
