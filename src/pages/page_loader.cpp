/*
 * Brings a page from its file into the resource tree as usr and starts a root process on a Boot
 * object. LoadPage replaces the tree's page and compiles the classes, leaving the outcome in
 * PageState; StartBoot reads it there, so a page that did not compile is not started. RunPage
 * loads and starts, DesignPage only starts what is loaded, and both report runtime errors of these
 * steps instead of passing them on.
 */
#include "pages/page_loader.h"

#include "graphics/pattern_resource.h"
#include "pages/generator.h"
#include "pages/program_stop.h"
#include "pages/project_manager.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_alias.h"
#include "resources/classes/class_resource.h"
#include "resources/files/file_fingerprint.h"
#include "resources/files/file_sandbox.h"
#include "resources/markup/message_port.h"
#include "runtime/lib/object_natives.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"
#include "sound/kernel_sequencer.h"

namespace lumov {
namespace {

TResource* AtRoot(std::string_view path) {
  TResource* root = RootResource();
  return root ? root->Lookup(path) : nullptr;
}

// Classes made while the page file is read stay out of the alias table, so
// short names keep naming the kernel's and the project's classes; the switch
// is turned back on however the read ends.
class TAliasingOff {
 public:
  TAliasingOff() { SetAliasRegistration(false); }
  // Switches registration on outright instead of restoring the former state, so two of these must
  // not be nested.
  ~TAliasingOff() { SetAliasRegistration(true); }
  TAliasingOff(const TAliasingOff&) = delete;
  TAliasingOff& operator=(const TAliasingOff&) = delete;
};

void IndicatorOn(bool on) {
  KernelHost().LoadingIndicator(on);
}

void SetStopped(bool stopped) {
  KernelHost().SetStopped(stopped);
}

// The root process on a new object of Boot calling the method; answers
// whether it was made.
bool StartBoot(const char* method) {
  if (!PageState().pageCompiled) return false;
  auto* boot = dynamic_cast<TRTTI*>(AtRoot("Boot"));
  if (!boot || !boot->compiled) return false;
  TfObject* object = NewInstance(boot);
  RunState().rootProcess = CreateProcess(object, method);
  return true;
}

void MarkTree() {
  if (TResource* root = RootResource()) root->GcMark();
}

void SweepTree() {
  if (TResource* root = RootResource()) root->GcSweep();
}

class TClassCollector : public TResourceIterator {
 public:
  void Visit(TResource* resource) override {
    if (auto* cls = dynamic_cast<TRTTI*>(resource)) classes.push_back(cls);
  }
  std::vector<TScriptClass*> classes;
};

std::vector<TScriptClass*> TreeClasses() {
  TClassCollector collector;
  if (TResource* root = RootResource()) root->ForEach(collector);
  return collector.classes;
}

int32_t CurrentPageHashCode() {
  return PageHashCode();
}

}  // namespace

bool LoadPage(std::string_view fileArg) {
  // Not switched off here on any path; RunPage and DesignPage do that once the load is over.
  IndicatorOn(true);
  // A relative name is resolved against the base folder still in force, so this must come ahead of
  // SetResourceBaseDir below.
  std::string file = ResolvePath(fileArg, ResourceBaseDir());
  if (file.empty() || !FileExists(file)) {
    ShowMessage(HostPathText(fileArg) + CatalogueText(" does not exist."));
    SetStopped(true);
    return false;
  }
  TPageState& state = PageState();
  state.currentPageFile = file;
  ++state.loads;
  std::string folder = ParentDir(file);
  SetResourceBaseDir(folder);
  state.currentDirectory = folder;
  // Scripts of this page reach files in its folder's "files" folder only.
  SetCurrentPageFolder(folder);
  // The page as this host names it; the original texts keep the kernel's form.
  ConsolePrint("Loading Page " + (ReadableTexts() ? HostPathText(file) : file));

  TPrjManager& project = PrjManager();
  std::string ownProject = folder + "\\" + kProjectFileName;
  if (state.projectJustOpened || !SamePath(project.ProjectFile(), ownProject)) {
    project.OpenProjectForPage(file);
  } else {
    // A page of the open project's folder keeps the project; only the running program has to end
    // before usr is taken out of the tree.
    StopProgram();
  }
  project.FindCurrentPageName();

  {
    TAliasingOff aliasingOff;
    RemoveAt("usr");
    AttachNew(file, "usr", TAttachKind::kLink);
  }
  // The page loads as far as it reads; a broken file is named.
  if (std::string problem = ResourceFileProblem(file); !problem.empty()) ShowMessage(problem);
  if (TResource* classes = AtRoot("usr.classes")) {
    if (TResource* list = project.GetClassList()) MergeMissing(*list, *classes);
  }
  if (TResource* sounds = AtRoot("usr.sounds")) {
    TResource* list = project.GetSoundList();
    if (list && MergeMissing(*list, *sounds)) {
      if (TResource* added = AtRoot("$_soundAdded")) {
        if (TValue* cell = added->ValueRef()) SetInt(*cell, 1);
      }
    }
  }
  // Cleared first because Initialize may throw: the flag then stays false and StartBoot refuses
  // the page. The page's classes are merged above so that this one pass compiles them too.
  state.pageCompiled = false;
  if (TResource* classes = project.GetClassList()) state.pageCompiled = classes->Initialize();
  bool patterns = LoadPagePatterns();
  // LoaderGlobal in page_saving.cpp names the same two globals; one declared here and missing
  // there would be written into saved pages.
  DeclareGlobal("$screenWidth", true);
  DeclareGlobal("$screenHeight", true);
  if (state.pageCompiled) SetStopped(false);
  KernelHost().ShowMainWindow();
  KernelHost().PageLoaded();
  // Left until the end, so a load that throws keeps the flag and the next one opens the project
  // again.
  state.projectJustOpened = false;
  return patterns;
}

void RunPage(std::string_view file) {
  RunState().lastReported.clear();
  KernelHost().ClearDebuggerStopped();
  KernelHost().ScreenFollowsWindow(false);
  try {
    ConsolePrint("---LoadPage--");
    LoadPage(file);
    ConsolePrint("--/LoadPage--");
    if (StartBoot("execute")) PageState().designMode = false;
  } catch (const ERuntimeError& e) {
    ShowError(e.Message(), true);
  }
  IndicatorOn(false);
}

void DesignPage() {
  IndicatorOn(false);
  // DesignPage loads nothing itself, so a program still running is ended here before rootProcess
  // is overwritten.
  StopProgram();
  try {
    if (StartBoot("design")) {
      PageState().designMode = true;
      StartKernelSequencerTimer();
      KernelHost().ScreenFollowsWindow(true);
    }
  } catch (const ERuntimeError& e) {
    ShowError(e.Message(), true);
  }
}

void ReloadPage() {
  TResource* usr = AtRoot("usr");
  // The copy outlives usr, which the load removes from the tree.
  if (usr && !usr->Src().empty()) RunPage(std::string(usr->Src()));
}

bool PerformPendingPage() {
  TPrjManager& project = PrjManager();
  if (!project.HasPendingPage()) return false;
  std::string file = project.RequestedPage();
  bool inDesign = project.RequestedInDesign();
  // Cleared after both values were read and before the load, so that a request made during the
  // load survives and a failing page is not tried again each frame.
  project.ClearRequest();
  if (inDesign) {
    try {
      LoadPage(file);
    } catch (const ERuntimeError& e) {
      ShowError(e.Message(), true);
    }
    DesignPage();
    KernelHost().RefreshDebugger();
  } else {
    StopProgram();
    RunPage(file);
  }
  return true;
}

bool OpenPageFile(const std::string& kernelPath, bool designMode) {
  if (designMode) {
    try {
      LoadPage(kernelPath);
    } catch (const ERuntimeError& e) {
      ShowError(e.Message(), true);
    }
    DesignPage();
  } else {
    RunPage(kernelPath);
  }
  return RunState().rootProcess != nullptr;
}

int32_t PageHashCode() {
  const std::string& file = PageState().currentPageFile;
  if (file.empty() || !FileExists(file)) return 0;
  return FileFingerprint(file);
}

void InstallPageServices() {
  RegisterGeneratorKind();
  SetPageHashCode(CurrentPageHashCode);
  // All three callbacks do without a root: a collection before the tree exists marks and sweeps
  // nothing in it and gets an empty class list.
  TCollectRoots roots;
  roots.markTree = MarkTree;
  roots.sweepTree = SweepTree;
  roots.treeClasses = TreeClasses;
  SetCollectRoots(roots);
}

}  // namespace lumov
