#include "host/hot_reload.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "frontend/class_check.h"
#include "frontend/method_swap.h"
#include "host/page_classes.h"
#include "pages/page_loader.h"
#include "pages/project_manager.h"
#include "platform/fs/host_fs.h"
#include "platform/watch/file_watcher.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

// The edited classes take their new code in place when every one of them
// keeps its fields and methods; otherwise the page restarts, and the error
// panel says which change asked for that.
bool SwapInPlace(const std::vector<TRTTI*>& edited, const std::vector<std::string>& sources) {
  std::string reasons;
  for (size_t i = 0; i < edited.size(); ++i) {
    // A copy nothing runs (the page's own list, before the project takes
    // it) is compiled from its new source when it is used.
    if (!edited[i]->compiled) continue;
    TSwapOutcome outcome = SwapMethods(*edited[i], sources[i], true);
    if (outcome.result == TSwapResult::kFailed) return false;
    if (outcome.result == TSwapResult::kRestart) {
      reasons += HostPathText(edited[i]->Src()) + ": " + outcome.reason + "\n";
    }
  }
  if (!reasons.empty()) {
    ShowError(CatalogueText("The page restarts, since a change cannot be made while it runs:") +
                  "\n" + reasons,
              true);
    return false;
  }
  for (TRTTI* cls : edited) {
    if (cls->compiled) ConsolePrint("Updated " + HostPathText(cls->Src()) + " in place");
  }
  return true;
}

}  // namespace

THotReload::THotReload() = default;
THotReload::~THotReload() = default;

void THotReload::SetOn(bool on) {
  on_ = on;
  if (!on_) {
    watcher_.reset();
    watchedPage_.clear();
    return;
  }
  std::string error;
  watcher_ = CreateFileWatcher(error);
  if (!watcher_) {
    std::fprintf(stderr, "lumov: %s\n", error.c_str());
    on_ = false;
  }
}

void THotReload::WatchPage() {
  watcher_->Clear();
  watchedPage_ = PageState().currentPageFile;
  if (watchedPage_.empty()) return;
  watcher_->Watch(HostPathFor(watchedPage_));
  for (TRTTI* cls : PageClasses()) watcher_->Watch(HostPathFor(cls->Src()));
}

bool THotReload::Poll() {
  if (!on_ || !watcher_) return false;
  if (PageState().currentPageFile != watchedPage_) WatchPage();
  std::vector<std::string> changed = watcher_->Changed();
  if (changed.empty() || watchedPage_.empty()) return false;

  auto start = std::chrono::steady_clock::now();
  std::vector<TRTTI*> edited;
  std::vector<std::string> sources;
  bool otherFile = false;  // the page file (or a file no class reads) changed
  for (const std::string& hostFile : changed) {
    std::string kernelFile = KernelPathFromHost(hostFile);
    bool classFile = false;
    for (TRTTI* cls : PageClasses()) {
      if (!SamePath(cls->Src(), kernelFile)) continue;
      std::optional<std::string> source = ReadTextFile(cls->Src());
      // A file that is gone or half written is looked at again when it is
      // written next.
      if (!source) return false;
      if (!CheckClassSource(cls->Name(), cls->Src(), *source, true)) return false;
      edited.push_back(cls);
      sources.push_back(*source);
      classFile = true;
    }
    otherFile = otherFile || !classFile;
  }
  lastFiles_.clear();
  for (const std::string& hostFile : changed) {
    lastFiles_.push_back(HostPathText(KernelPathFromHost(hostFile)));
  }
  if (!otherFile && !edited.empty() && SwapInPlace(edited, sources)) {
    lastReloadMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
  }
  ConsolePrint("Reloading " + HostPathText(watchedPage_));
  // Every object goes, then the edited classes and the classes built on
  // them are set back to not compiled; loading the page compiles them again
  // (the project, when it opens anew, recompiles what changed anyway).
  StopAll();
  for (TRTTI* cls : PageClasses()) {
    for (TScriptClass* c = cls; c != nullptr; c = c->superclass) {
      bool builtOnEdited = false;
      for (TRTTI* e : edited) builtOnEdited = builtOnEdited || c == e;
      if (builtOnEdited) {
        cls->Reset();
        break;
      }
    }
  }
  PageState().projectJustOpened = true;
  RunPage(watchedPage_);
  WatchPage();
  lastReloadMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ConsolePrint("Reloaded in " + std::to_string(static_cast<int>(lastReloadMs_ + 0.5)) + " ms");
  return true;
}

}  // namespace lumov
