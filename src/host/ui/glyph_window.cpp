/*
 * Lists the patterns held under usr.patterns in the resource tree and lets the user add, delete or
 * open them. The window's state is its rows and two edit texts, file and name: clicking a row
 * fills both, typing a file proposes a name, and the buttons act on them. The rows are copies, so
 * Add and Delete change the tree and then call Refresh. These texts are CP932 and are converted to
 * UTF-8 and back only where ImGui draws or edits them.
 */
#include "host/ui/glyph_window.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <exception>

#include "graphics/pattern_resource.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"
#include "platform/shell/shell_open.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// Null when there is no resource tree or it has no such node; callers have to test for it.
TResource* UsrPatterns() {
  TResource* root = RootResource();
  return root ? root->Lookup("usr.patterns") : nullptr;
}

bool IsAsciiWordChar(unsigned char c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string FileNameOf(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Where a picture of the project belongs: the page's folder.
std::string ProjectDir() {
  return ResourceBaseDir();
}

}  // namespace

// Bytes other than ASCII letters, digits and the underscore are dropped, so the base name "my
// cat-1" gives "$pat_mycat1". Different files can end in the same name, and Add then refuses the
// second.
std::string ProposedPatternName(std::string_view file) {
  std::string base = BaseName(FileNameOf(file));
  std::string name = "$pat_";
  for (char c : base) {
    if (IsAsciiWordChar(static_cast<unsigned char>(c))) name.push_back(c);
  }
  return name;
}

bool ValidGlobalName(std::string_view name) {
  if (name.empty() || name[0] != '$') return false;
  for (size_t i = 1; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      if (i + 1 >= name.size()) return false;
      // Skipped unchecked, since the second byte of a CP932 character can be a code such as 0x5C
      // that the word test would refuse.
      ++i;  // a two-byte character
    } else if (!IsAsciiWordChar(c)) {
      return false;
    }
  }
  return true;
}

// The rows are cleared before the lookup, so without a pattern list the table is empty rather than
// stale.
void TGlyphWindow::Refresh() {
  rows.clear();
  TResource* list = UsrPatterns();
  if (!list) return;
  struct TCollect : TResourceIterator {
    TResource* list = nullptr;
    std::vector<TGlyphRow>* rows = nullptr;
    void Visit(TResource* r) override {
      // Keeps direct children only: the list itself and anything nested deeper are passed over.
      if (r == list || r->Parent() != list) return;
      rows->push_back({r->Name(), r->Src()});
    }
  } collect;
  collect.list = list;
  collect.rows = &rows;
  list->ForEach(collect);
}

// The range check also covers the blank last row of the table, whose index equals rows.size():
// clicking it leaves both texts alone.
void TGlyphWindow::RowClicked(size_t row) {
  if (row >= rows.size()) return;
  file = rows[row].file;
  name = rows[row].name;
}

// Replaces the name even if the user had typed one, so a name of their own has to be entered after
// the file.
void TGlyphWindow::FileChanged() {
  name = ProposedPatternName(file);
}

std::string TGlyphWindow::Add() {
  if (file.empty()) return {};
  std::string dir = ProjectDir();
  // A relative file is taken from the project folder, not from the process's current directory.
  std::string path = IsAbsolutePath(file) ? file : ResolvePath(file, dir);
  if (!FileExists(path)) return file + CatalogueText(": No such bmp/png file.");
  if (!dir.empty() && !IsUnderDir(path, dir)) {
    // A picture from elsewhere is copied into the project, replacing an
    // older copy.
    std::string copy = ResolvePath(FileNameOf(path), dir);
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes || !WriteFileBytes(copy, *bytes)) return copy + CatalogueText(" cannot be written.");
    path = copy;
  }
  // From here on file names the picture in its final place, so pressing Add again after a refused
  // name does not copy it a second time.
  file = path;
  if (!ValidGlobalName(name)) return name + CatalogueText(": Invalid name.");
  TResource* list = UsrPatterns();
  if (!list) return name + CatalogueText(": Invalid name.");
  if (list->FindChild(name)) return name + CatalogueText(" already exists.");
  // The src is written relative to dir, the same folder that ParseResource is given.
  std::string markup = "<cpattern name=\"" + name + "\" src=\"" + MakeRelative(path, dir) + "\">";
  std::unique_ptr<TResource> pattern = ParseResource(markup, dir);
  if (!pattern) return name + CatalogueText(": Invalid name.");
  // The tree takes ownership; pattern is empty afterwards.
  list->Add(std::move(pattern));
  try {
    ReloadAllPatterns();
  } catch (const std::exception& e) {
    return e.what();
  }
  Refresh();
  file.clear();
  name.clear();
  return {};
}

// Goes by name alone and takes out only the tree node; the picture file stays on disk. When
// nothing matches, the answer is the bare name, which is empty, and so not reported, if no name
// was entered.
std::string TGlyphWindow::Delete() {
  TResource* list = UsrPatterns();
  TResource* child = list ? list->FindChild(name) : nullptr;
  if (!child) return name;
  list->Remove(child);
  Refresh();
  return {};
}

// Finds the file the way Add does, and does nothing when it does not exist.
void TGlyphWindow::Edit() {
  std::string dir = ProjectDir();
  std::string path = IsAbsolutePath(file) ? file : ResolvePath(file, dir);
  if (!path.empty() && FileExists(path)) OpenInBrowser("file://" + Cp932ToUtf8(HostPathFor(path)));
}

void DrawGlyphWindow(bool* open, TGlyphWindow& w,
                     const std::function<void(std::string_view)>& report) {
  ImGui::SetNextWindowSize(ImVec2(420, 320), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Glyph###glyph", open)) {
    ImGui::End();
    return;
  }
  // The tree is read when the window appears, not every frame, so a change made elsewhere while it
  // is open shows only after the next Refresh.
  if (ImGui::IsWindowAppearing()) w.Refresh();
  if (ImGui::BeginTable("SG", 2, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg, ImVec2(0, 180))) {
    ImGui::TableSetupColumn("name");
    ImGui::TableSetupColumn("file");
    ImGui::TableHeadersRow();
    // Runs one past the last row to draw a blank one: two patterns give three rows, and an empty
    // list still gives one.
    for (size_t i = 0; i <= w.rows.size(); ++i) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      // The index keeps the ids apart when two rows show the same text.
      ImGui::PushID(static_cast<int>(i));
      std::string cell = i < w.rows.size() ? Cp932ToUtf8(w.rows[i].name) : std::string();
      if (ImGui::Selectable((cell + "##row").c_str(), false, ImGuiSelectableFlags_SpanAllColumns)) {
        w.RowClicked(i);
      }
      ImGui::TableNextColumn();
      if (i < w.rows.size()) ImGui::TextUnformatted(Cp932ToUtf8(w.rows[i].file).c_str());
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  // Edited as a copy and written back only on a change, so text the user does not touch never goes
  // through the conversion and back.
  std::string file = Cp932ToUtf8(w.file);
  if (ImGui::InputText("EFile", &file)) {
    w.file = Utf8ToCp932(file);
    w.FileChanged();
  }
  std::string name = Cp932ToUtf8(w.name);
  if (ImGui::InputText("EName", &name)) w.name = Utf8ToCp932(name);
  // An empty message means there is nothing to tell, and report itself may be unset.
  auto say = [&](const std::string& message) {
    if (!message.empty() && report) report(message);
  };
  if (ImGui::Button("Add")) say(w.Add());
  ImGui::SameLine();
  if (ImGui::Button("Delete")) say(w.Delete());
  ImGui::SameLine();
  if (ImGui::Button("Edit")) w.Edit();
  ImGui::End();
}

}  // namespace lumov
