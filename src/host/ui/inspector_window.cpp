// The page editor's inspector windows: the selected character's fields
// (with the page's generators as a tree) and the page's global variables.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "host/ui/page_editor_ui.h"
#include "host/ui/ui_context.h"
#include "pages/generator.h"
#include "platform/core/text_codec.h"
#include "platform/display/display.h"
#include "resources/tree/resource.h"

namespace lumov {
namespace {

// ImGui takes UTF-8, while names and values are held in kernel text. ValueBox converts the other
// way when a value is entered.
std::string Screen(std::string_view kernelText) {
  return Cp932ToUtf8(kernelText);
}

}  // namespace

// Draws a text box for source and answers true only in the frame in which Enter is pressed, with
// the typed text in out as kernel text. Until then the unfinished text is kept in editing_ under
// id, so id must be the same in every frame and differ from that of other boxes.
bool TPageEditorUi::ValueBox(const std::string& id, const std::string& source, std::string& out) {
  auto it = editing_.find(id);
  std::string shown = it != editing_.end() ? it->second : Screen(source);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%s", shown.c_str());
  ImGui::SetNextItemWidth(-FLT_MIN);
  bool enter = ImGui::InputText(("##" + id).c_str(), buffer, sizeof buffer,
                                ImGuiInputTextFlags_EnterReturnsTrue);
  NoteItem(id);
  // While the box has the keyboard its text is saved in each frame. Leaving it without Enter drops
  // the text, and the box shows source again.
  if (ImGui::IsItemActive()) {
    editing_[id] = buffer;
  } else if (!enter) {
    editing_.erase(id);
  }
  if (!enter) return false;
  // The saved text goes even if the caller's setter then refuses the value, so the next frame
  // shows what source holds by then.
  editing_.erase(id);
  out = Utf8ToCp932(buffer);
  return true;
}

void TPageEditorUi::DrawInspector() {
  TDisplayPoint window = display_.WindowPixels();
  // In the bottom right corner, where pages tend to keep their help text.
  ImGui::SetNextWindowPos(
      ImVec2(static_cast<float>(window.x) - 290, static_cast<float>(window.y) - 270),
      ImGuiCond_FirstUseEver);
  // With the position above, this leaves 10 pixels free at the right (290 - 280) and 30 at the
  // bottom (270 - 240). Both calls set only a first default; ImGui keeps what the user changes
  // later.
  ImGui::SetNextWindowSize(ImVec2(280, 240), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Object Inspector###inspector", &inspectorOpen_)) {
    ImGui::End();
    return;
  }
  const std::vector<std::string>& selection = session_.Selection();
  if (selection.size() != 1) {
    ImGui::TextUnformatted(selection.empty() ? "Nothing is selected." : "Several are selected.");
  }
  if (selection.size() == 1) {
    // A copy, because selection refers to the session's own list, and the name is still needed
    // after calls that change the session.
    const std::string name = selection.front();
    // May be null when no generator has this name; the class name is then left out, but the fields
    // are still listed.
    TGenerator* gen = session_.FindGenerator(name);
    ImGui::TextUnformatted(Screen(name).c_str());
    ImGui::SameLine();
    if (gen) ImGui::TextDisabled("%s", Screen(gen->ClassName()).c_str());
    if (ImGui::BeginTable("fields", 2, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg)) {
      ImGui::TableSetupColumn("field", ImGuiTableColumnFlags_WidthFixed, 80);
      ImGui::TableSetupColumn("value");
      for (const TFieldView& field : session_.Fields(name)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // A field the generator sets is shown bright, one it leaves alone dim.
        if (field.attribute.empty()) {
          ImGui::TextDisabled("%s", Screen(field.name).c_str());
        } else {
          ImGui::TextUnformatted(Screen(field.name).c_str());
        }
        ImGui::TableNextColumn();
        // The prefix keeps these ids apart from the "globals:" ones, since both windows store
        // their unfinished text in editing_.
        std::string id = "inspector:" + Screen(field.name);
        std::string text;
        if (field.kind == TFieldView::kColor) {
          // The colour is a decimal number with red in the lowest byte: 33023 is 0x80FF, so red is
          // 255, green 128 and blue 0. Text that does not start with a number reads as 0, which is
          // black.
          int32_t bgr = std::atoi(field.source.c_str());
          float rgb[3] = {(bgr & 0xFF) / 255.0f, ((bgr >> 8) & 0xFF) / 255.0f,
                          ((bgr >> 16) & 0xFF) / 255.0f};
          ImGui::SetNextItemWidth(-FLT_MIN);
          if (ImGui::ColorEdit3(("##c" + id).c_str(), rgb) && ImGui::IsItemDeactivatedAfterEdit()) {
          }
          if (ImGui::IsItemDeactivatedAfterEdit()) {
            // Packs the bytes in the order they were unpacked. Adding 0.5 rounds to the nearest
            // value; a plain cast could turn a 128 that came back as 127.999 into 127.
            int32_t value = static_cast<int32_t>(rgb[0] * 255 + 0.5f) |
                            (static_cast<int32_t>(rgb[1] * 255 + 0.5f) << 8) |
                            (static_cast<int32_t>(rgb[2] * 255 + 0.5f) << 16);
            session_.SetField(name, field.name, std::to_string(value), fieldError_);
          }
        }
        if (field.kind == TFieldView::kPattern) {
          std::vector<TDesignSession::TPatternView> patterns = session_.Patterns();
          // Without any patterns the list is left out, and the value can still be typed in the box
          // below.
          if (!patterns.empty()) {
            ImGui::SetNextItemWidth(-FLT_MIN);
            std::string preview = field.source;
            bool open = ImGui::BeginCombo(("##p" + id).c_str(), preview.c_str());
            NoteItem("inspector:pattern:" + Screen(field.name));
            if (open) {
              // Each pattern as the scripts write it: the picture's global
              // and the pattern's place in it.
              for (const TDesignSession::TPatternView& pattern : patterns) {
                // At most 256 places of each pattern resource are offered. The label shows name
                // and offset, but the stored value is the sum: with first at 40, the entry "+ 3"
                // stores "43".
                for (int32_t i = 0; i < std::min(pattern.count, 256); ++i) {
                  std::string label = Screen(pattern.name) + " + " + std::to_string(i);
                  // The mark compares text, so a source of "43" marks its entry, while the same
                  // value written as an expression marks none.
                  bool chosen = ImGui::Selectable(
                      label.c_str(), field.source == std::to_string(pattern.first + i));
                  NoteItem("pattern:" + Screen(pattern.name) + "+" + std::to_string(i));
                  if (chosen) {
                    session_.SetField(name, field.name, std::to_string(pattern.first + i),
                                      fieldError_);
                  }
                }
              }
              ImGui::EndCombo();
            }
          }
        }
        // Drawn for fields of every kind, so a colour or pattern can also be entered as text. The
        // old error is cleared first, so a message left afterwards belongs to this entry.
        if (ValueBox(id, field.source, text)) {
          fieldError_.clear();
          session_.SetField(name, field.name, text, fieldError_);
        }
      }
      ImGui::EndTable();
    }
    if (!fieldError_.empty()) ImGui::TextUnformatted(Screen(fieldError_).c_str());
  }
  // The generators below usr.gen, as a tree.
  bool pageOpen = ImGui::CollapsingHeader("Page");
  NoteItem("inspector:Page");
  if (pageOpen) {
    // A std::function, because the lambda calls itself for nested lists. A null or non-list
    // resource ends the call at once, which also covers a missing root or usr.gen.
    std::function<void(TResource*)> tree = [&](TResource* r) {
      auto* list = dynamic_cast<TResourceList*>(r);
      if (!list) return;
      for (int i = 0; i < list->Count(); ++i) {
        TResource* item = list->Item(i);
        std::string label = Screen(item->Name());
        // Lists become nodes that open and generators become leaves; other resources are not
        // shown.
        if (dynamic_cast<TResourceList*>(item)) {
          bool open = ImGui::TreeNode(label.c_str());
          NoteItem("tree:" + label);
          if (open) {
            tree(item);
            // TreePop belongs only to a node that is open.
            ImGui::TreePop();
          }
        } else if (auto* gen = dynamic_cast<TGenerator*>(item)) {
          bool selected =
              std::find(selection.begin(), selection.end(), gen->Name()) != selection.end();
          if (ImGui::Selectable((label + "  " + Screen(gen->ClassName())).c_str(), selected)) {
            // A click replaces the whole selection with this one generator, even when several were
            // selected.
            session_.Select({gen->Name()});
          }
          NoteItem("tree:" + label);
        }
      }
    };
    TResource* root = RootResource();
    tree(root ? root->Lookup("usr.gen") : nullptr);
  }
  ImGui::End();
}

void TPageEditorUi::DrawGlobals() {
  ImGui::SetNextWindowSize(ImVec2(280, 200), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Global Variable###globals", &globalsOpen_)) {
    ImGui::End();
    return;
  }
  for (const auto& [name, text] : session_.Globals()) {
    ImGui::TextUnformatted(Screen(name).c_str());
    std::string value;
    // Works like the inspector's boxes: SetGlobal is called once, when Enter is pressed, and not
    // while the user types.
    if (ValueBox("globals:" + Screen(name), text, value)) {
      fieldError_.clear();
      session_.SetGlobal(name, value, fieldError_);
    }
  }
  ImGui::End();
}

}  // namespace lumov
