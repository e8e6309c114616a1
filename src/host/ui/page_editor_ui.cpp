/*
 * Draws the page editor's overlays and pop-ups once per frame and turns their buttons into calls
 * on the design session. Menu actions mostly just record a wish in a flag, and the next Draw opens
 * the window, because ImGui pop-ups must be opened and begun under the same id stack. Text from
 * the session is CP932 and is converted to UTF-8 for the screen, and back for a new name. While an
 * editor exists, PageEditorUi gives the menus access to it.
 */
#include "host/ui/page_editor_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "host/ui/player_ui.h"
#include "host/ui/ui_context.h"
#include "pages/generator.h"
#include "pages/page_state.h"
#include "pages/project_manager.h"
#include "platform/core/text_codec.h"
#include "platform/display/display.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

std::string Screen(std::string_view kernelText) {
  return Cp932ToUtf8(kernelText);
}

TPageEditorUi* pageEditorUi = nullptr;

ImU32 kFrameColour = IM_COL32(255, 220, 0, 255);
ImU32 kBandColour = IM_COL32(120, 200, 255, 255);

}  // namespace

TPageEditorUi::TPageEditorUi(TDesignSession& session, TDisplay& display, TPlayerUi* ui,
                             std::function<void()> close)
    : session_(session), display_(display), ui_(ui), close_(std::move(close)) {
  pageEditorUi = this;
  // The callback holds this, so it must not outlive the editor; the destructor takes it back.
  if (ui_) ui_->SetEditorWindows([this] { Draw(); });
}

TPageEditorUi::~TPageEditorUi() {
  if (ui_) ui_->SetEditorWindows(nullptr);
  // Clears the pointer only if it is still this editor's, so that a newer editor stays registered
  // when an older one goes.
  if (pageEditorUi == this) pageEditorUi = nullptr;
}

TPageEditorUi* PageEditorUi() {
  return pageEditorUi;
}

void TPageEditorUi::ShowPaletteHere() {
  // Where the pointer was last, or the middle of the screen.
  ShowPalette(pointerX_, pointerY_);
}

// The place is in picture coordinates and is kept until a class is picked, when NewCharacter
// receives it.
void TPageEditorUi::ShowPalette(int32_t x, int32_t y) {
  paletteWanted_ = true;
  paletteX_ = x;
  paletteY_ = y;
}

void TPageEditorUi::ShowRename() {
  // With several characters selected, the first is renamed. Its name is kept in both forms: the
  // CP932 one to find it by, the UTF-8 one to edit.
  if (session_.Selection().empty()) return;
  renameFrom_ = session_.Selection().front();
  renameText_ = Screen(renameFrom_);
  renameError_.clear();
  renameWanted_ = true;
}

void TPageEditorUi::ShowChooser() {
  chooserOpen_ = true;
  // A folder chosen earlier is kept. Otherwise the open page's folder is used, and the current
  // directory if that gives none.
  if (chooserFolder_.empty() && !session_.PageFile().empty()) {
    chooserFolder_ = ParentDir(session_.PageFile());
  }
  if (chooserFolder_.empty()) chooserFolder_ = PageState().currentDirectory;
}

void TPageEditorUi::ShowNewPage() {
  newPageWanted_ = true;
  newPageName_.clear();
  newPageError_.clear();
}

bool TPageEditorUi::AskBeforeClosing() {
  // False lets the window close at once; true holds it open until DrawClosePrompt has an answer.
  if (!session_.Dirty()) return false;
  // Without a window there is nobody to ask: the run ends, and says so.
  if (display_.Headless()) {
    session_.Tell(session_.PageFile() + ": the edits that were not saved are left unsaved.");
    return false;
  }
  closePromptWanted_ = true;
  return true;
}

void TPageEditorUi::Draw() {
  ImVec2 mouse = ImGui::GetIO().MousePos;
  TDisplayPoint p =
      display_.WindowToPicture(static_cast<int32_t>(mouse.x), static_cast<int32_t>(mouse.y));
  // ImGui reports a huge negative position when there is no mouse. The last known place is then
  // kept for ShowPaletteHere.
  if (mouse.x > -1e6f) {
    pointerX_ = p.x;
    pointerY_ = p.y;
  }
  // Editing tools need an active session; the chooser, the page list, the new-page box and the
  // closing question are drawn without one too.
  if (session_.Active()) {
    DrawFrames();
    int32_t x = 0, y = 0;
    if (session_.TakePopupRequest(x, y)) {
      // The click's place is stored as the palette's, so the pop-up menu's first item puts the new
      // character where the click was.
      paletteX_ = x;
      paletteY_ = y;
      ImGui::OpenPopup("PM");
    }
    DrawPopupMenu();
    DrawPalette();
    DrawRename();
    if (inspectorOpen_) DrawInspector();
    if (globalsOpen_) DrawGlobals();
  }
  if (chooserOpen_) DrawChooser();
  if (pagesOpen_) DrawPages();
  DrawNewPage();
  DrawClosePrompt();
}

void TPageEditorUi::DrawFrames() {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  auto toWindow = [this](int32_t x, int32_t y) {
    TDisplayPoint p = display_.PictureToWindow(x, y);
    return ImVec2(static_cast<float>(p.x), static_cast<float>(p.y));
  };
  for (const std::string& name : session_.Selection()) {
    std::optional<TRect> b = session_.Bounds(name);
    if (!b) continue;
    // The frame lies two picture pixels outside the bounds: a left edge of 100 and a right edge of
    // 150 are drawn at 98 and 152.
    draw->AddRect(toWindow(b->left - 2, b->top - 2), toWindow(b->right + 2, b->bottom + 2),
                  kFrameColour, 0, 0, 2);
  }
  if (std::optional<TRect> band = session_.Band()) {
    draw->AddRect(toWindow(band->left, band->top), toWindow(band->right, band->bottom),
                  kBandColour);
  }
}

void TPageEditorUi::DrawPopupMenu() {
  if (!ImGui::BeginPopup("PM")) return;
  TDesignSession& s = session_;
  bool some = !s.Selection().empty();
  if (ImGui::MenuItem("新規(N)...")) ShowPalette(paletteX_, paletteY_);
  NoteItem("PM:N5");
  if (ImGui::MenuItem("Cut(X)", "Ctrl+X", false, some)) s.Cut();
  NoteItem("PM:Cut2");
  if (ImGui::MenuItem("Copy", "Ctrl+C", false, some)) s.Copy();
  NoteItem("PM:C3");
  if (ImGui::MenuItem("Paste", "Ctrl+V", false, s.CanPaste())) s.Paste();
  NoteItem("PM:Paste2");
  if (ImGui::MenuItem("Rename", nullptr, false, some)) ShowRename();
  NoteItem("PM:Rename2");
  if (ImGui::MenuItem("Delete", "Del", false, some)) s.DeleteSelection();
  NoteItem("PM:Delete2");
  ImGui::EndPopup();
}

void TPageEditorUi::DrawPalette() {
  if (paletteWanted_) {
    // Opened once per request. With the flag left set, the palette would be opened again in each
    // frame and could not be dismissed.
    ImGui::OpenPopup("palette");
    paletteWanted_ = false;
  }
  if (!ImGui::BeginPopup("palette")) return;
  ImGui::TextUnformatted("New character of the class");
  ImGui::Separator();
  for (const std::string& cls : session_.PaletteClasses()) {
    std::string label = Screen(cls);
    if (ImGui::Selectable(label.c_str())) {
      session_.NewCharacter(cls, paletteX_, paletteY_);
      ImGui::CloseCurrentPopup();
    }
    NoteItem("palette:" + label);
  }
  ImGui::EndPopup();
}

void TPageEditorUi::DrawRename() {
  if (renameWanted_) {
    // ImGui takes the id from "###" onwards, so that part must be the same here and in
    // BeginPopupModal.
    ImGui::OpenPopup("Rename###rename");
    renameWanted_ = false;
  }
  if (!ImGui::BeginPopupModal("Rename###rename", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    return;
  }
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s", renameText_.c_str());
  // Gives the focus to the next widget, the text box, in the first frame only; repeated each frame
  // it would keep pulling the focus back from the buttons.
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  bool enter =
      ImGui::InputText("##name", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue);
  NoteItem("rename:text");
  renameText_ = buffer;
  bool ok = ImGui::Button("OK");
  NoteItem("rename:OK");
  ImGui::SameLine();
  bool cancel = ImGui::Button("Cancel");
  NoteItem("rename:Cancel");
  if (!renameError_.empty()) ImGui::TextUnformatted(Screen(renameError_).c_str());
  if (enter || ok) {
    // When the rename is refused the box stays open with the typed text, and the next frame shows
    // the message left in renameError_.
    if (session_.Rename(renameFrom_, Utf8ToCp932(renameText_), renameError_)) {
      ImGui::CloseCurrentPopup();
    }
  }
  if (cancel) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void TPageEditorUi::DrawClosePrompt() {
  if (closePromptWanted_) {
    ImGui::OpenPopup("Unsaved changes###close");
    closePromptWanted_ = false;
  }
  if (!ImGui::BeginPopupModal("Unsaved changes###close", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize)) {
    return;
  }
  ImGui::Text("Save the changes to %s?", Screen(session_.PageFile()).c_str());
  bool save = ImGui::Button("Save");
  NoteItem("close:Save");
  ImGui::SameLine();
  bool discard = ImGui::Button("Don't save");
  NoteItem("close:Discard");
  ImGui::SameLine();
  bool cancel = ImGui::Button("Cancel");
  NoteItem("close:Cancel");
  if (save) {
    ImGui::CloseCurrentPopup();
    // The run ends only after a successful save. If saving fails the question goes away but the
    // editor stays, with the edits still in it.
    if (session_.Save() && close_) close_();
  } else if (discard) {
    ImGui::CloseCurrentPopup();
    if (close_) close_();
  } else if (cancel) {
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace lumov
