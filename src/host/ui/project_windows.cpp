// The page editor's project windows: the file chooser (open a page or a
// project, save as, new project), the new page box, the project's pages
// with its start page, and deploy.
#include <imgui.h>

#include <cstdio>

#include "host/ui/design_project.h"
#include "host/ui/page_editor_ui.h"
#include "host/ui/ui_context.h"
#include "pages/project_manager.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

std::string Screen(std::string_view kernelText) {
  return Cp932ToUtf8(kernelText);
}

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

}  // namespace

void TPageEditorUi::DrawChooser() {
  ImGui::SetNextWindowSize(ImVec2(440, 360), ImGuiCond_FirstUseEver);
  // ImGui wants End after Begin even when Begin returns false for a collapsed window, hence the
  // call before the early return.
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
  // A clicked folder is only noted here and entered after the list is done. Changing
  // chooserFolder_ inside the loops would join the remaining names, listed from the old folder, to
  // the new one.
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
        // The extension is nine characters long, and a name that is nothing more does not count. A
        // project file is swapped for its start page; if that comes back empty, the chooser is
        // closed all the same and nothing opens.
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
  // The box holds at most 127 bytes of UTF-8. The text is written back to chooserName_ in every
  // frame and converted to kernel text for the file names below.
  std::snprintf(buffer, sizeof buffer, "%s", chooserName_.c_str());
  ImGui::SetNextItemWidth(200);
  ImGui::InputText("##name", buffer, sizeof buffer);
  NoteItem("chooser:name");
  chooserName_ = buffer;
  std::string name = Utf8ToCp932(chooserName_);
  ImGui::SameLine();
  // The button stands first in the test so that it is drawn even without a name or an active
  // session.
  if (ImGui::Button("Save as") && !name.empty() && session_.Active()) {
    std::string file = chooserFolder_ + "\\" + name;
    // "intro" becomes "intro.cmml", while "intro.cmml" stays as it is.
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
  // A popup's id depends on the window it is opened from. The request is therefore kept as a flag
  // and OpenPopup called here, at the same level as BeginPopupModal, or the two ids would not
  // match.
  if (newPageWanted_) {
    ImGui::OpenPopup("Add new page###newpage");
    newPageWanted_ = false;
  }
  // Unlike End after Begin, EndPopup may be called only when this returned true.
  if (!ImGui::BeginPopupModal("Add new page###newpage", nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize)) {
    return;
  }
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s", newPageName_.c_str());
  // Applies to the next widget, so it must stand right before the name box. Asking only in the
  // frame the popup appears leaves the focus free to move to the buttons later.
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
  // AddNewPage runs only once Enter or OK is given. When it fails the popup stays open, and the
  // text in newPageError_ shows from the next frame on, since it is drawn above this line.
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
    // Every radio button has the label "##start"; the page's name on the id stack keeps them
    // apart.
    ImGui::PushID(label.c_str());
    if (ImGui::RadioButton("##start", page.start)) {
      std::string error;
      if (!SetStartPage(page.name, error)) session_.Tell(error);
    }
    NoteItem("pages:start:" + label);
    ImGui::SameLine();
    // The page being designed is highlighted by its path, not by its name.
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

}  // namespace lumov
