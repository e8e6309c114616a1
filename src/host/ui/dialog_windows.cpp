#include "host/ui/dialog_windows.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "host/ui/captions.h"
#include "host/ui/main_menu.h"
#include "host/ui/ui_context.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

std::string Screen(std::string_view kernelText) {
  return Cp932ToUtf8(kernelText);
}

// The caret goes to the end of the text when the editor takes the keyboard.
int CaretToEnd(ImGuiInputTextCallbackData* data) {
  bool* pending = static_cast<bool*>(data->UserData);
  if (*pending) {
    data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    *pending = false;
  }
  return 0;
}

bool Pressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false);
}

// One frame of a modal box centred in the window, opened on its first frame
// (`opening`, cleared here). `body` draws the inside and answers the status a
// button or key chose, 0 while none; the box closes on a status. A box shut
// by its title bar's close button, or closed from outside, answers
// `dismissed`.
template <class TBody>
int32_t DrawModalBox(const std::string& title, bool& opening, int32_t dismissed, TBody body) {
  if (opening) {
    ImGui::OpenPopup(title.c_str());
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
  }
  bool open = true;
  int32_t status = 0;
  if (ImGui::BeginPopupModal(title.c_str(), &open, ImGuiWindowFlags_AlwaysAutoResize)) {
    status = body();
    if (status != 0) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  } else if (!opening) {
    status = dismissed;
  }
  opening = false;
  if (!open) status = dismissed;
  return status;
}

}  // namespace

void TImGuiDialogs::ShowInputBox(TInputBox& box) {
  input_ = &box;
  inputOpening_ = true;
  inputFocused_ = false;
  inputText_ = Screen(box.text);
}

void TImGuiDialogs::ShowSelectBox(TSelectBox& box) {
  select_ = &box;
  selectOpening_ = true;
}

void TImGuiDialogs::ShowTextEditor(TTextEditor& editor) {
  editor_ = &editor;
  editorOpening_ = true;
  editorFocused_ = false;
  editorText_ = Screen(editor.VisibleText());
  editorSynced_ = editor.VisibleText();
  caretToEnd_ = true;
}

bool TImGuiDialogs::TextEditorActive(const TTextEditor& editor) {
  return editor_ == &editor && editorFocused_;
}

void TImGuiDialogs::Draw(int32_t topBand) {
  if (input_) DrawInputBox();
  if (select_) DrawSelectBox();
  if (editor_) DrawTextEditor(topBand);
}

void TImGuiDialogs::DrawInputBox() {
  // The id stays the same when a script changes the caption.
  std::string title = Screen(input_->caption) + "###inputBox";
  int32_t status = DrawModalBox(title, inputOpening_, 2, [this] {
    int32_t chosen = 0;
    ImGui::TextUnformatted(Screen(input_->label).c_str());
    if (!inputFocused_) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(300);
    if (ImGui::InputText("##edit", &inputText_, ImGuiInputTextFlags_EnterReturnsTrue)) {
      chosen = 1;
    }
    if (ImGui::IsItemActive()) inputFocused_ = true;
    NoteItem("input:edit");
    if (ImGui::Button("OK", ImVec2(90, 0))) chosen = 1;
    NoteItem("input:OK");
    ImGui::SameLine();
    std::string cancel = ScreenCaption(Caption("Input", "Cancel"));
    if (ImGui::Button(cancel.c_str(), ImVec2(90, 0))) chosen = 2;
    NoteItem("input:Cancel");
    if (Pressed(ImGuiKey_Escape)) chosen = 2;
    return chosen;
  });
  if (status != 0) {
    if (status == 1) input_->text = Utf8ToCp932(inputText_);
    input_->status = status;
    input_ = nullptr;
  }
}

void TImGuiDialogs::DrawSelectBox() {
  std::string title = Screen(select_->caption) + "###selectBox";
  int32_t status = DrawModalBox(title, selectOpening_, -1, [this] {
    int32_t chosen = 0;
    ImGui::TextUnformatted(Screen(select_->message).c_str());
    ImGui::Spacing();
    bool first = true;
    for (int i = 0; i < 4; ++i) {
      if (!select_->shown[i]) continue;
      if (!first) ImGui::SameLine();
      first = false;
      std::string text = ScreenCaption(select_->buttons[i]) + "##b" + std::to_string(i + 1);
      if (ImGui::Button(text.c_str(), ImVec2(90, 0))) chosen = i + 1;
      NoteItem("select:" + std::to_string(i + 1));
    }
    // The first button is the default, the second answers Escape.
    if (chosen == 0 && Pressed(ImGuiKey_Enter)) chosen = 1;
    if (chosen == 0 && Pressed(ImGuiKey_Escape)) chosen = 2;
    return chosen;
  });
  if (status != 0) {
    select_->status = status;
    select_ = nullptr;
  }
}

void TImGuiDialogs::DrawTextEditor(int32_t topBand) {
  TTextEditor& e = *editor_;
  // A script's setText while the editor is open shows at once.
  if (e.VisibleText() != editorSynced_) {
    editorText_ = Screen(e.VisibleText());
    editorSynced_ = e.VisibleText();
  }
  float width = static_cast<float>(std::max(e.width, 40));
  float height = static_cast<float>(std::max(e.height, 10));
  if (e.singleLine) height = ImGui::GetFrameHeight();
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(e.x), static_cast<float>(e.y + topBand)));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin(
      "###textEditor", nullptr,
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  if (editorOpening_) ImGui::SetKeyboardFocusHere();
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackAlways;
  bool changed = e.singleLine
                     ? ImGui::InputText("##single", &editorText_, flags, CaretToEnd, &caretToEnd_)
                     : ImGui::InputTextMultiline("##multi", &editorText_, ImVec2(width, height),
                                                 flags, CaretToEnd, &caretToEnd_);
  if (changed) {
    std::string text = Utf8ToCp932(editorText_);
    (e.singleLine ? e.singleLineText : e.multiLineText) = text;
    editorSynced_ = text;
  }
  bool focused = ImGui::IsWindowFocused() && ImGui::IsAnyItemActive();
  ImGui::End();
  ImGui::PopStyleVar(2);
  if (editorOpening_) {
    editorOpening_ = false;
    editorFocused_ = true;
    return;
  }
  editorFocused_ = focused;
  // The editor closes as soon as it loses the keyboard; its text stays.
  if (!focused) {
    e.shown = false;
    editor_ = nullptr;
  }
}

}  // namespace lumov
