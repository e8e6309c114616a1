// The game a player's run plays, as the start of the run and the frame loop
// ask for it: its start page, opening a page, the page switches scripts ask
// for, and the project's parameters. TPlayerGame is the project's pages (the
// page loader and the project manager); a test may play a stand-in instead.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

class TPlayerGame {
 public:
  virtual ~TPlayerGame() = default;

  // Opens the page file (a kernel path) and starts it; false when it failed.
  virtual bool OpenPage(const std::string& kernelPath);
  // Opens the finished game's project below the home folder and answers its
  // start page (a kernel path), or empty when it has none.
  virtual std::string StartPageOfProject(const std::string& homeKernelPath);
  // Opens a game's project file (a kernel path) and answers its start page,
  // or empty when it names none (or could not be read, which is shown).
  virtual std::string StartPageOfProjectFile(const std::string& projectKernelPath);
  // A script asked for another page during this frame.
  virtual bool PageSwitchPending();
  // Carries out the pending page switch; false when none was pending.
  virtual bool PerformPendingPage();
  // The text of a project parameter ("title", "version"); empty when unset.
  virtual std::string ProjectParam(std::string_view name);
};

// The project's pages.
TPlayerGame& ProjectGame();

}  // namespace lumov
