/*
 * Keeps the open project as the `project` subtree of the resource tree and answers for its page
 * list, parameters and requested page. OpenProjectForPage makes the project file when the folder
 * has none, then runs OpenProject and rebuilds the page list from the folder; OpenGameProject uses
 * the list the project file itself carries. The tree is looked up by path at each use, so the
 * manager's fields hold texts and numbers but no pointers into it. Parameters written through
 * SetParam also reach the switch flags at once, while those loaded from a file reach them through
 * a pass in OpenProject.
 */
#include "pages/project_manager.h"

#include "pages/page_state.h"
#include "pages/program_stop.h"
#include "pages/ranking.h"
#include "platform/core/ascii_case.h"
#include "platform/core/clock.h"
#include "platform/core/kernel_context.h"
#include "platform/core/scope_guard.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/files/file_fingerprint.h"
#include "resources/files/game_media_file.h"
#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "runtime/lib/key_state.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/string_object.h"

namespace lumov {
namespace {

// Compared with the project's savedVersion on opening and then written into it: a stored 1220
// draws no message, 1221 does.
constexpr int32_t kSavedVersion = 1220;

// Null also when there is no root yet, so callers test the result or pass it through dynamic_cast,
// which keeps null as null.
TResource* AtRoot(std::string_view path) {
  TResource* root = RootResource();
  return root ? root->Lookup(path) : nullptr;
}

// The file name after the last "\" (or "/").
std::string_view FileNameOf(std::string_view path) {
  // A path ending in a separator gives an empty name. The result is a view into the argument and
  // lives no longer than it.
  size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// A page entry while the kernel library defines no `page` custom resource: it
// keeps the name and the file and writes itself back as the same element.
class TPageEntry : public TResource {
 public:
  const char* TypeName() const override { return "TPageEntry"; }
  // The entry holds its file as a resolved path; it is made relative to the base directory again
  // here, so the saved line does not tie the project to one folder.
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override {
    lines.push_back(indent + "<page name=\"" + EscapeValue(Name()) + "\" src=\"" +
                    EscapeValue(MakeRelative(Src(), ResourceBaseDir())) + "\"/>");
  }
};

std::unique_ptr<TResource> MakePageEntry(const std::string& name, const std::string& src) {
  // The library's own page class comes first. When it is not defined, or creating the element
  // yields nothing, the plain entry below takes its place, so the caller gets an entry either way.
  if (dynamic_cast<TRTTI*>(AtRoot("classes.customres.page"))) {
    TSGML element("page");
    element.SetAttr("name", name);
    element.SetAttr("src", src);
    if (auto made = CreateFromElement(element, ResourceBaseDir())) return made;
  }
  auto entry = std::make_unique<TPageEntry>();
  entry->SetName(name);
  entry->SetSrc(ResolvePath(src, ResourceBaseDir()));
  return entry;
}

// A switch parameter's flag, or nullptr for any other key.
bool* SwitchOf(std::string_view key) {
  // The pointer leads to the live flag, not to a copy, so a write through it is seen by the next
  // reader. Keys match without regard to ASCII case.
  TProjectSwitches& s = ProjectSwitches();
  if (SameIgnoringAsciiCase(key, "deactivation_disablekey")) return &KeyInput().keysOffWhenInactive;
  if (SameIgnoringAsciiCase(key, "deactivation_pause")) return &s.pauseWhenInactive;
  if (SameIgnoringAsciiCase(key, "disable_pause")) return &s.disablePause;
  return nullptr;
}

void ApplySwitch(std::string_view key, std::string_view value) {
  // Exactly "1" switches on; "true", "01" and an empty value all switch off. Keys that name no
  // switch pass without effect.
  if (bool* flag = SwitchOf(key)) *flag = value == "1";
}

// Takes an optional "-" and decimal digits, nothing else; on failure out keeps its value.
bool ParseInt(std::string_view text, int32_t& out) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + (text[i] - '0');
    // Testing after each digit keeps n far inside 64 bits however long the text is. The magnitude
    // is tested before the sign is applied, so 2147483647 passes and -2147483648 is refused.
    if (n > INT32_MAX) return false;
  }
  out = static_cast<int32_t>(text[0] == '-' ? -n : n);
  return true;
}

std::string FolderOf(std::string_view file) {
  return ParentDir(file);
}

}  // namespace

TProjectSwitches& ProjectSwitches() {
  return KernelValue<TProjectSwitches, TKernelSlot::kProjectSwitches>();
}

TPrjManager& PrjManager() {
  return KernelValue<TPrjManager, TKernelSlot::kProject>();
}

const std::vector<std::string>& NewProjectFileLines() {
  // The empty pages list gives RefreshPages a list of its own to fill; without it PageList would
  // answer `project` itself.
  static const std::vector<std::string> lines = {"<resourcelist name=\"project\">",
                                                 " <resourcelist name=\"pages\">",
                                                 " </resourcelist>", "</resourcelist>"};
  return lines;
}

// Clears the manager's fields and the current folder only. The `project` subtree stays attached;
// taking it out of the tree is the work of CloseProject.
void TPrjManager::Reset() {
  projectFile_.clear();
  SetCurrentProjectFolder("");
  currentPageName_.clear();
  requestedPage_.clear();
  requestedInDesign_ = false;
  fingerprint_ = 0;
  helpFile_.clear();
}

void TPrjManager::OpenProject(std::string_view file) {
  std::string path = ResolvePath(file, PageState().currentDirectory);
  if (path.empty() || !FileExists(path)) return;
  if (!projectFile_.empty()) {
    // The program is stopped while the old subtree still stands, and only then is the subtree
    // removed.
    StopAll();
    RemoveAt("project");
  }
  projectFile_ = path;
  SetCurrentProjectFolder(FolderOf(path));
  {
    // The capture takes the old base directory before the next line changes it, and the guard puts
    // it back when the block is left by any way.
    TScopeGuard restoreBase([savedBase = ResourceBaseDir()] { SetResourceBaseDir(savedBase); });
    SetResourceBaseDir(FolderOf(path));
    AttachNew(path, "project", TAttachKind::kLink);
  }
  // A problem in the file is reported, but opening goes on with whatever was attached.
  if (std::string problem = ResourceFileProblem(path); !problem.empty()) ShowMessage(problem);

  // Besides listing the files, this call recomputes the fingerprint and hands it to the ranking
  // code. The line put in front of the list is a heading, not a file.
  std::vector<std::string> files = ProjectFiles();
  std::vector<std::string> lines{"$$$project files"};
  lines.insert(lines.end(), files.begin(), files.end());
  KernelHost().SetDebuggerFiles(lines);
  // The list must exist before the SetParam calls below, since SetParam adds a parameter only
  // under an existing project.params.
  if (!AtRoot("project.params")) AttachNew("", "project.params", TAttachKind::kList);
  if (!AtRoot("project.params.commentID")) {
    SetParam("commentID", std::to_string(ClockMilliseconds()));
  }
  // Presence is tested, not the value, so a project that stores "0" here keeps it.
  if (!AtRoot("project.params.sound_stopOnPageLoad")) SetParam("sound_stopOnPageLoad", "1");
  if (auto* params = dynamic_cast<TResourceList*>(AtRoot("project.params"))) {
    // Loaded values have not passed through SetParam, so their switches are set here. Items that
    // are no parameters are skipped.
    for (int i = 0; i < params->Count(); ++i) {
      if (auto* p = dynamic_cast<TfParam*>(params->Item(i))) ApplySwitch(p->Name(), p->Value());
    }
  }
  int32_t saved = 0;
  // A missing or unreadable version counts as 0 and so draws no message.
  if (!ParseInt(GetParam("savedVersion"), saved)) saved = 0;
  // A project saved by a newer kernel may use what this one lacks.
  if (saved > kSavedVersion) {
    ShowMessage(CatalogueText("This project will not run correctly. Download Latest Lumov."));
  }
  // Must follow the comparison above: written earlier, it would replace the very number being
  // compared.
  SetParam("savedVersion", std::to_string(kSavedVersion));
}

void TPrjManager::OpenProjectForPage(std::string_view pageFile) {
  // An open project with a file name of its own stays open and serves this page too. One named
  // default.lumovprj is opened again, even if it is the same file.
  if (!projectFile_.empty() && FileNameOf(projectFile_) != kProjectFileName) return;
  std::string file = FolderOf(pageFile) + "\\" + kProjectFileName;
  PageState().projectJustOpened = true;
  PageState().pageCompiled = false;
  if (!FileExists(file)) {
    // Made beside and renamed into place: a second player starting at the
    // same moment reads no half-written project.
    std::string bytes;
    for (const std::string& line : NewProjectFileLines()) bytes += line + "\r\n";
    ReplaceFileBytes(file, bytes);
  }
  OpenProject(file);
  if (!AtRoot("project.pages")) ConsolePrint("!?---");
  RefreshPages(pageFile);
}

// The page name, the fingerprint, the help file and a pending page request outlive the project;
// Reset clears them.
void TPrjManager::CloseProject() {
  if (projectFile_.empty()) return;
  RemoveAt("project");
  projectFile_.clear();
}

TResource* TPrjManager::PageList() const {
  if (TResource* pages = AtRoot("project.pages")) return pages;
  return AtRoot("project");
}

void TPrjManager::RefreshPages(std::string_view pageFile) {
  if (projectFile_.empty()) return;
  TResource* list = PageList();
  if (!list) return;
  if (std::unique_ptr<TIterator> it = list->CreateIterator()) {
    while (it->HasNext()) {
      // RemoveCurrent acts on the item that Next has just stepped to, so the two calls stay in
      // this order.
      it->Next();
      it->RemoveCurrent();
    }
  }
  std::string folder = FolderOf(projectFile_);
  for (const std::string& name : ListFiles(folder + "\\*.cmml")) {
    std::string entryName = UniqueChildName(*list, "$page_" + BaseName(name));
    list->Add(MakePageEntry(entryName, name));
    // The listed name is resolved against the project folder before it is compared with pageFile.
    // When no file matches, the current page name keeps its former value.
    if (SamePath(ResolvePath(name, folder), pageFile)) {
      currentPageName_ = "$page_" + BaseName(name);
    }
  }
}

void TPrjManager::FindCurrentPageName() {
  auto* list = dynamic_cast<TResourceList*>(PageList());
  if (!list) return;
  const std::string& current = PageState().currentPageFile;
  for (int i = 0; i < list->Count(); ++i) {
    TResource* entry = list->Item(i);
    // The loop runs to the end, so of several entries for the same file the last one gives the
    // name. Without a match the name stays as it was.
    if (!entry->Src().empty() && SamePath(current, entry->Src())) currentPageName_ = entry->Name();
  }
}

// A missing parameter and an empty one both give an empty text; code that must tell them apart
// looks up the path itself, as OpenProject does.
std::string TPrjManager::GetParam(std::string_view key) const {
  auto* param = dynamic_cast<TfParam*>(AtRoot("project.params." + std::string(key)));
  return param ? param->Value() : std::string();
}

void TPrjManager::SetParam(std::string_view key, std::string_view value) {
  std::string path = "project.params." + std::string(key);
  TResource* found = AtRoot(path);
  // An existing parameter is changed in place. A new one is attached only where nothing stands at
  // the path, so a resource of another type there is left alone.
  if (auto* param = dynamic_cast<TfParam*>(found)) {
    param->SetValue(value);
  } else if (!found && AtRoot("project.params")) {
    auto made = std::make_unique<TfParam>();
    made->SetValue(value);
    AttachAt(path, std::move(made));
  }
  // Applied even when no project is open and nothing was stored.
  ApplySwitch(key, value);
}

namespace {

TResource* ProjectList(const char* path, const char* message) {
  if (TResource* list = AtRoot(path)) return list;
  if (AtRoot("project")) AttachNew("", path, TAttachKind::kList);
  // The second lookup shows whether the attaching worked; the message appears only if the list is
  // still not there.
  if (TResource* list = AtRoot(path)) return list;
  ShowMessage(CatalogueText(message));
  return nullptr;
}

}  // namespace

TResource* TPrjManager::GetClassList() {
  return ProjectList("project.classes", "TPrjManager.getClassList :: !?");
}

TResource* TPrjManager::GetSoundList() {
  return ProjectList("project.sounds", "TPrjManager.getSoundList :: !?");
}

void TPrjManager::RequestPage(std::string_view file, bool inDesign) {
  // An empty file name leaves nothing pending, because HasPendingPage looks only at this text.
  requestedPage_ = std::string(file);
  requestedInDesign_ = inDesign;
}

std::vector<std::string> TPrjManager::ProjectFiles() {
  TPageFileEnum files;
  if (TResource* project = AtRoot("project")) project->ForEach(files);
  fingerprint_ = files.Fingerprint();
  // The cast keeps the bits: a fingerprint of -1 is passed on as 4294967295.
  SetProjectFingerprint(static_cast<uint32_t>(fingerprint_));
  return files.Files();
}

std::string TPrjManager::OpenFinishedGame(const std::string& home) {
  return OpenGameProject(ResolvePath("Usr\\default.lumovprj", home), home);
}

std::string TPrjManager::OpenGameProject(const std::string& projectFile, const std::string& home) {
  std::string usr = FolderOf(projectFile);
  OpenProject(projectFile);
  if (projectFile_.empty()) return std::string();
  std::string help = GetParam("helpfile");
  // A web address or an empty value is kept as written; anything else is a path under home, not
  // under the project's folder as the pages are.
  helpFile_ =
      help.find("http://") != std::string::npos || help.empty() ? help : ResolvePath(help, home);
  auto* list = dynamic_cast<TResourceList*>(PageList());
  if (!list) return std::string();
  std::string mainPage = GetParam("mainPage");
  // A mainPage that names no entry gives an empty answer; the first entry is used only when
  // mainPage itself is empty.
  TResource* entry = mainPage.empty() ? list->Item(0) : list->FindChild(mainPage);
  if (!entry || entry->Src().empty()) return std::string();
  return ResolvePath(entry->Src(), usr);
}

// ---- Script natives ----

namespace {

// Arguments count from 1: the key, then the value. With fewer than two the call does nothing.
void OnSet(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  PrjManager().SetParam(ValueToText(*NativeArg(receiver, 1)), ValueToText(*NativeArg(receiver, 2)));
}

void OnGet(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  // The answer replaces the receiver's own slot; a call without a key leaves that slot untouched.
  SetObject(*receiver, NewString(PrjManager().GetParam(ValueToText(*NativeArg(receiver, 1)))));
}

void CurrentPageNameNative(TValue* receiver, int32_t, int32_t) {
  SetObject(*receiver, NewString(PrjManager().CurrentPageName()));
}

void OpenPageNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  // Design mode is read now and kept with the request, so a change before the page switch does not
  // alter it.
  PrjManager().RequestPage(ValueToText(*NativeArg(receiver, 1)), PageState().designMode);
}

}  // namespace

const TNativeGroup& ProjectNatives() {
  static const TNativeGroup group = {
      {"Page", "_n_open", OpenPageNative},
      {"ProjectManager", "_n_currentPageName", CurrentPageNameNative},
      {"ProjectManager", "_n_onSet", OnSet},
      {"ProjectManager", "_n_onGet", OnGet},
  };
  return group;
}

}  // namespace lumov
