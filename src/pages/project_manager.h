// The project manager: the one open project (a folder of page files with its
// default.lumovprj, read as the `project` subtree), its page list, its
// parameters with the switches the kernel reads from them, and the page
// switch that scripts request and the frame loop carries out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/tree/resource.h"
#include "runtime/vm/native_table.h"

namespace lumov {

// Process-wide switches set from project parameters whenever one of them is
// written or a project opens (a project without the parameter leaves its
// switch as it was). The frame loop and the main window read them here, so a
// script's write takes effect at once. The third switch,
// deactivation_disablekey, is the key poller's own flag
// (KeyInput().keysOffWhenInactive).
struct TProjectSwitches {
  bool pauseWhenInactive = false;  // deactivation_pause
  bool disablePause = false;       // disable_pause
};
TProjectSwitches& ProjectSwitches();

class TPrjManager {
 public:
  const std::string& ProjectFile() const { return projectFile_; }
  const std::string& CurrentPageName() const { return currentPageName_; }
  int32_t Fingerprint() const { return fingerprint_; }

  // Opens a project file (resolved against the current directory); a missing
  // file changes nothing. An open project is replaced: the running program is
  // stopped and script references are forgotten first.
  void OpenProject(std::string_view file);
  // Opens, or first creates, the default.lumovprj of the page's folder.
  void OpenProjectForPage(std::string_view pageFile);
  void CloseProject();
  // Rebuilds the page list from the *.cmml files of the project folder.
  void RefreshPages(std::string_view pageFile);
  void FindCurrentPageName();

  std::string GetParam(std::string_view key) const;
  void SetParam(std::string_view key, std::string_view value);
  // project.classes / project.sounds, made empty when missing; nullptr (with
  // a message) when there is no project.
  TResource* GetClassList();
  TResource* GetSoundList();
  // `project.pages`, or `project` itself when it has no page list.
  TResource* PageList() const;

  // The deferred page switch: a second request replaces the first.
  void RequestPage(std::string_view file, bool inDesign);
  bool HasPendingPage() const { return !requestedPage_.empty(); }
  const std::string& RequestedPage() const { return requestedPage_; }
  bool RequestedInDesign() const { return requestedInDesign_; }
  void ClearRequest() { requestedPage_.clear(); }

  // Gathers the files of the project subtree and recomputes the fingerprint.
  std::vector<std::string> ProjectFiles();

  // The finished game: opens home\Usr\default.lumovprj and answers its start
  // page (the page entry named by mainPage, else the first entry), empty when
  // there is none. The help file is taken from `helpfile`.
  std::string OpenFinishedGame(const std::string& home);
  // The same for a game's project file anywhere: its pages lie in its folder.
  std::string OpenGameProject(const std::string& projectFile, const std::string& home);
  const std::string& HelpFile() const { return helpFile_; }

  // Back to no project and no request, for a fresh run (tests).
  void Reset();

 private:
  std::string projectFile_;
  std::string currentPageName_;
  std::string requestedPage_;
  bool requestedInDesign_ = false;
  int32_t fingerprint_ = 0;
  std::string helpFile_;
};

TPrjManager& PrjManager();

// The project's own file name and the four lines of a new project file.
inline constexpr const char* kProjectFileName = "default.lumovprj";
const std::vector<std::string>& NewProjectFileLines();

// ProjectManager._n_onSet, _n_onGet, _n_currentPageName and Page._n_open.
const TNativeGroup& ProjectNatives();

}  // namespace lumov
