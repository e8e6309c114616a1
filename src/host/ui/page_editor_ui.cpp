#include "host/ui/page_editor_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "host/ui/design_project.h"
#include "host/ui/player_ui.h"
#include "host/ui/ui_context.h"
#include "pages/generator.h"
#include "pages/page_state.h"
#include "pages/project_manager.h"
#include "platform/core/text_codec.h"
#include "platform/display/display.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

std::string Screen(std::string_view kernelText) {
  return Cp932ToUtf8(kernelText);
}

TPageEditorUi* pageEditorUi = nullptr;

// A project file's start page, its project opened; empty when it names none
// or cannot be read (which is shown).
std::string StartPageOfProject(const std::string& projectFile) {
  try {
    return PrjManager().OpenGameProject(projectFile, HomeDirectory());
  } catch (const ERuntimeError& e) {
    ShowError(e.Message(), true);
    return {};
  }
}

ImU32 kFrameColour = IM_COL32(255, 220, 0, 255);
ImU32 kBandColour = IM_COL32(120, 200, 255, 255);

}  // namespace

TPageEditorUi::TPageEditorUi(TDesignSession& session, TDisplay& display, TPlayerUi* ui,
                             std::function<void()> close)
    : session_(session), display_(display), ui_(ui), close_(std::move(close)) {
  pageEditorUi = this;
  if (ui_) ui_->SetEditorWindows([this] { Draw(); });
}

TPageEditorUi::~TPageEditorUi() {
  if (ui_) ui_->SetEditorWindows(nullptr);
  if (pageEditorUi == this) pageEditorUi = nullptr;
}

TPageEditorUi* PageEditorUi() {
  return pageEditorUi;
}

void TPageEditorUi::ShowPaletteHere() {
  // Where the pointer was last, or the middle of the screen.
  ShowPalette(pointerX_, pointerY_);
}

void TPageEditorUi::ShowPalette(int32_t x, int32_t y) {
  paletteWanted_ = true;
  paletteX_ = x;
  paletteY_ = y;
}

void TPageEditorUi::ShowRename() {
  if (session_.Selection().empty()) return;
  renameFrom_ = session_.Selection().front();
  renameText_ = Screen(renameFrom_);
  renameError_.clear();
  renameWanted_ = true;
}

void TPageEditorUi::ShowChooser() {
  chooserOpen_ = true;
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
  if (mouse.x > -1e6f) {
    pointerX_ = p.x;
    pointerY_ = p.y;
  }
  if (session_.Active()) {
    DrawFrames();
    int32_t x = 0, y = 0;
    if (session_.TakePopupRequest(x, y)) {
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
    ImGui::OpenPopup("Rename###rename");
    renameWanted_ = false;
  }
  if (!ImGui::BeginPopupModal("Rename###rename", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    return;
  }
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s", renameText_.c_str());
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
    if (session_.Rename(renameFrom_, Utf8ToCp932(renameText_), renameError_)) {
      ImGui::CloseCurrentPopup();
    }
  }
  if (cancel) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

bool TPageEditorUi::ValueBox(const std::string& id, const std::string& source, std::string& out) {
  auto it = editing_.find(id);
  std::string shown = it != editing_.end() ? it->second : Screen(source);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%s", shown.c_str());
  ImGui::SetNextItemWidth(-FLT_MIN);
  bool enter = ImGui::InputText(("##" + id).c_str(), buffer, sizeof buffer,
                                ImGuiInputTextFlags_EnterReturnsTrue);
  NoteItem(id);
  if (ImGui::IsItemActive()) {
    editing_[id] = buffer;
  } else if (!enter) {
    editing_.erase(id);
  }
  if (!enter) return false;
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
    const std::string name = selection.front();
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
        std::string id = "inspector:" + Screen(field.name);
        std::string text;
        if (field.kind == TFieldView::kColor) {
          int32_t bgr = std::atoi(field.source.c_str());
          float rgb[3] = {(bgr & 0xFF) / 255.0f, ((bgr >> 8) & 0xFF) / 255.0f,
                          ((bgr >> 16) & 0xFF) / 255.0f};
          ImGui::SetNextItemWidth(-FLT_MIN);
          if (ImGui::ColorEdit3(("##c" + id).c_str(), rgb) && ImGui::IsItemDeactivatedAfterEdit()) {
          }
          if (ImGui::IsItemDeactivatedAfterEdit()) {
            int32_t value = static_cast<int32_t>(rgb[0] * 255 + 0.5f) |
                            (static_cast<int32_t>(rgb[1] * 255 + 0.5f) << 8) |
                            (static_cast<int32_t>(rgb[2] * 255 + 0.5f) << 16);
            session_.SetField(name, field.name, std::to_string(value), fieldError_);
          }
        }
        if (field.kind == TFieldView::kPattern) {
          std::vector<std::pair<std::string, int32_t>> patterns = session_.Patterns();
          if (!patterns.empty()) {
            ImGui::SetNextItemWidth(-FLT_MIN);
            std::string preview = field.source;
            if (ImGui::BeginCombo(("##p" + id).c_str(), preview.c_str())) {
              for (const auto& [pattern, first] : patterns) {
                for (int32_t i = 0; i < 8; ++i) {
                  std::string label = Screen(pattern) + " + " + std::to_string(i);
                  if (ImGui::Selectable(label.c_str())) {
                    session_.SetField(name, field.name, std::to_string(first + i), fieldError_);
                  }
                }
              }
              ImGui::EndCombo();
            }
          }
        }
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
    std::function<void(TResource*)> tree = [&](TResource* r) {
      auto* list = dynamic_cast<TResourceList*>(r);
      if (!list) return;
      for (int i = 0; i < list->Count(); ++i) {
        TResource* item = list->Item(i);
        std::string label = Screen(item->Name());
        if (dynamic_cast<TResourceList*>(item)) {
          bool open = ImGui::TreeNode(label.c_str());
          NoteItem("tree:" + label);
          if (open) {
            tree(item);
            ImGui::TreePop();
          }
        } else if (auto* gen = dynamic_cast<TGenerator*>(item)) {
          bool selected =
              std::find(selection.begin(), selection.end(), gen->Name()) != selection.end();
          if (ImGui::Selectable((label + "  " + Screen(gen->ClassName())).c_str(), selected)) {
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
    if (ValueBox("globals:" + Screen(name), text, value)) {
      fieldError_.clear();
      session_.SetGlobal(name, value, fieldError_);
    }
  }
  ImGui::End();
}

void TPageEditorUi::DrawChooser() {
  ImGui::SetNextWindowSize(ImVec2(440, 360), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Open Page/Project###chooser", &chooserOpen_)) {
    ImGui::End();
    return;
  }
  ImGui::TextUnformatted(Screen(HostPathText(chooserFolder_)).c_str());
  if (ImGui::Button("..")) {
    std::string up = ParentDir(chooserFolder_);
    if (!up.empty()) chooserFolder_ = up;
  }
  NoteItem("chooser:up");
  // Folders, then pages and project files; a click on a folder goes in, on a
  // page opens it for design, on a project file opens its start page.
  std::vector<std::string> folders = ListDirectories(chooserFolder_);
  std::vector<std::string> files = ListFiles(chooserFolder_ + "\\*.cmml");
  for (const std::string& project : ListFiles(chooserFolder_ + "\\*.lumovprj")) {
    files.push_back(project);
  }
  std::string opened;
  if (ImGui::BeginListBox("##files", ImVec2(-FLT_MIN, -86))) {
    for (const std::string& name : folders) {
      if (ImGui::Selectable((Screen(name) + "/").c_str())) opened = chooserFolder_ + "\\" + name;
      NoteItem("chooser:" + Screen(name));
    }
    for (const std::string& name : files) {
      if (ImGui::Selectable(Screen(name).c_str())) {
        std::string file = chooserFolder_ + "\\" + name;
        chooserOpen_ = false;
        if (name.size() > 9 && PathKey(name.substr(name.size() - 9)) == ".lumovprj") {
          file = StartPageOfProject(file);
        }
        if (!file.empty()) session_.OpenForDesign(file);
      }
      NoteItem("chooser:" + Screen(name));
    }
    ImGui::EndListBox();
  }
  if (!opened.empty()) chooserFolder_ = opened;
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s", chooserName_.c_str());
  ImGui::SetNextItemWidth(200);
  ImGui::InputText("##name", buffer, sizeof buffer);
  NoteItem("chooser:name");
  chooserName_ = buffer;
  std::string name = Utf8ToCp932(chooserName_);
  ImGui::SameLine();
  if (ImGui::Button("Save as") && !name.empty() && session_.Active()) {
    std::string file = chooserFolder_ + "\\" + name;
    if (file.size() < 5 || PathKey(file.substr(file.size() - 5)) != ".cmml") file += ".cmml";
    chooserOpen_ = false;
    session_.SaveAs(file);
  }
  NoteItem("chooser:saveas");
  ImGui::SameLine();
  if (ImGui::Button("New project") && !name.empty()) {
    std::string error;
    if (NewProject(session_, chooserFolder_ + "\\" + name, error)) {
      chooserOpen_ = false;
    } else {
      session_.Tell(error);
    }
  }
  NoteItem("chooser:newproject");
  ImGui::TextDisabled("A name, then Save as (this page) or New project (a folder).");
  ImGui::End();
}

void TPageEditorUi::DrawNewPage() {
  if (newPageWanted_) {
    ImGui::OpenPopup("Add new page###newpage");
    newPageWanted_ = false;
  }
  if (!ImGui::BeginPopupModal("Add new page###newpage", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize)) {
    return;
  }
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s", newPageName_.c_str());
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  bool enter =
      ImGui::InputText("##page", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue);
  NoteItem("newpage:name");
  newPageName_ = buffer;
  bool ok = ImGui::Button("OK");
  NoteItem("newpage:OK");
  ImGui::SameLine();
  bool cancel = ImGui::Button("Cancel");
  if (!newPageError_.empty()) ImGui::TextUnformatted(Screen(newPageError_).c_str());
  if ((enter || ok) && AddNewPage(session_, Utf8ToCp932(newPageName_), newPageError_)) {
    ImGui::CloseCurrentPopup();
  }
  if (cancel) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void TPageEditorUi::DrawPages() {
  ImGui::SetNextWindowSize(ImVec2(300, 220), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Project###pages", &pagesOpen_)) {
    ImGui::End();
    return;
  }
  ImGui::TextUnformatted("The pages; the start page is marked.");
  for (const TProjectPage& page : ProjectPages()) {
    std::string label = Screen(page.name);
    ImGui::PushID(label.c_str());
    if (ImGui::RadioButton("##start", page.start)) {
      std::string error;
      if (!SetStartPage(page.name, error)) session_.Tell(error);
    }
    NoteItem("pages:start:" + label);
    ImGui::SameLine();
    if (ImGui::Selectable(label.c_str(), SamePath(page.file, session_.PageFile()))) {
      session_.OpenForDesign(page.file);
    }
    NoteItem("pages:" + label);
    ImGui::PopID();
  }
  if (ImGui::Button("Add new page")) ShowNewPage();
  NoteItem("pages:add");
  ImGui::End();
}

void TPageEditorUi::Deploy() {
  std::string report;
  DeployProject(report);
  session_.Tell(report);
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
