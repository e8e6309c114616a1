// Hot reload: while a page runs, the source files of its classes (the
// project's class list, the page's own classes) and the page file are
// watched. When one is written, an edited class is first compiled on trial;
// if that fails its error is shown with its position and the running code
// stays as it is. When every edited class keeps its fields and its methods
// (names and order), the methods take the new code in place and the game
// goes on: objects keep their values, the next call runs the new code.
// Otherwise (or when the page file changed) the page is loaded again the way
// a page of another folder is: the project is opened anew, so every class
// whose source changed is recompiled (the others come from their class
// files) and the page starts from its beginning.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lumov {

class TFileWatcher;

class THotReload {
 public:
  THotReload();
  ~THotReload();

  void SetOn(bool on);
  bool On() const { return on_; }
  // Between frames: notices edits and applies them in place or reloads.
  // Answers whether the page was reloaded or its classes updated.
  bool Poll();
  // Milliseconds the last reload took (trial compile, load and start).
  double LastReloadMs() const { return lastReloadMs_; }
  // The files the last reload was for (host paths as reports name them, in
  // kernel text): the errors they had are fixed.
  const std::vector<std::string>& LastReloadFiles() const { return lastFiles_; }

 private:
  void WatchPage();

  bool on_ = false;
  std::unique_ptr<TFileWatcher> watcher_;
  std::string watchedPage_;
  double lastReloadMs_ = 0;
  std::vector<std::string> lastFiles_;
};

}  // namespace lumov
