/*
 * Keeps a list of distinct error texts with their counts and shows it as an ImGui window. Report
 * makes the panel visible and puts the text at the front, and Draw walks the list in that order
 * every frame. Closing the window only clears visible, so the entries stay and the next report
 * brings the panel back.
 */
#include "host/ui/error_panel.h"

#include <imgui.h>

#include <algorithm>

#include "platform/core/text_codec.h"

namespace lumov {
namespace {

// A panel that grew without end would cost memory and drawing time when a
// script reports a new text every frame.
constexpr size_t kMaxEntries = 200;

}  // namespace

bool TErrorPanel::Report(std::string_view text) {
  visible = true;
  auto same = std::find_if(entries_.begin(), entries_.end(),
                           [&](const TEntry& e) { return e.text == text; });
  if (same != entries_.end()) {
    // Moved out before the erase destroys it. With A, B, C listed, a repeat of C gives C, A, B.
    TEntry entry = std::move(*same);
    ++entry.count;
    entries_.erase(same);
    entries_.insert(entries_.begin(), std::move(entry));
    return false;
  }
  entries_.insert(entries_.begin(), TEntry{std::string(text), 1});
  // The 201st text pushes out the last entry; should that one come again, it counts as new, from
  // 1.
  if (entries_.size() > kMaxEntries) entries_.pop_back();
  return true;
}

void TErrorPanel::Clear() {
  entries_.clear();
}

void TErrorPanel::Draw() {
  if (!visible) return;
  ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 8, viewport->WorkPos.y + 8),
                          ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(460, 180), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.92f);
  if (!ImGui::Begin("Errors", &visible, ImGuiWindowFlags_NoFocusOnAppearing)) {
    // ImGui wants End even when Begin returns false.
    ImGui::End();
    return;
  }
  if (ImGui::SmallButton("Clear")) Clear();
  ImGui::SameLine();
  ImGui::TextDisabled("%zu", entries_.size());
  ImGui::Separator();
  ImGui::BeginChild("list");
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TEntry& e = entries_[i];
    ImGui::PushID(static_cast<int>(i));
    if (e.count > 1) {
      ImGui::TextColored(ImVec4(0.7f, 0.1f, 0.1f, 1), "x%d", e.count);
    } else {
      ImGui::TextColored(ImVec4(0.7f, 0.1f, 0.1f, 1), "  ");
    }
    ImGui::SameLine();
    std::string utf8 = Cp932ToUtf8(e.text);
    // Passed through "%s" so that a percent sign in a report is not read as a format.
    ImGui::TextWrapped("%s", utf8.c_str());
    ImGui::Separator();
    ImGui::PopID();
  }
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace lumov
