/*
 * Connects the player's game object, the about box and the frame surface hook to the page loader,
 * the project manager and the window. Page openings, page switches and finished-game starts run
 * first and then copy the page loader's design-mode flag into the host state, so the frame loop
 * sees the mode the loader ended in. WirePlayer stores a window pointer that the surface hook
 * reads at call time, so the window has to outlive the use of that hook.
 */
#include "host/player_wiring.h"

#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "host/host_globals.h"
#include "host/main_window.h"
#include "host/player_game.h"
#include "host/ui/about_box.h"
#include "pages/page_loader.h"
#include "pages/project_manager.h"
#include "pages/ranking.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource_paths.h"
#include "runtime/lib/key_state.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

TMainWindow* window = nullptr;

// The page loader's state, as the frame loop reads it.
void SyncPageState() {
  HostState().designMode = PageState().designMode;
}

bool OpenPage(const std::string& kernelPath) {
  bool opened = OpenPageFile(kernelPath, false);
  SyncPageState();
  return opened;
}

bool PerformPending() {
  bool done = PerformPendingPage();
  SyncPageState();
  return done;
}

}  // namespace

bool OpenPlayerPage(const std::string& kernelPath, bool designMode) {
  bool opened = OpenPageFile(kernelPath, designMode);
  SyncPageState();
  return opened;
}

bool TPlayerGame::OpenPage(const std::string& kernelPath) {
  // The qualifier is needed: inside the member, a plain OpenPage would find the member itself and
  // recurse without end.
  return lumov::OpenPage(kernelPath);
}

std::string TPlayerGame::StartPageOfProject(const std::string& home) {
  std::string page = PrjManager().OpenFinishedGame(home);
  SyncPageState();
  return page;
}

std::string TPlayerGame::StartPageOfProjectFile(const std::string& projectFile) {
  std::string page;
  try {
    page = PrjManager().OpenGameProject(projectFile, HomeDirectory());
  } catch (const ERuntimeError& e) {
    // A project that cannot be opened is reported here and becomes an empty page name; the
    // design-mode flag is then left as it was.
    ShowError(e.Message(), true);
    return std::string();
  }
  SyncPageState();
  return page;
}

bool TPlayerGame::PageSwitchPending() {
  return PrjManager().HasPendingPage();
}

bool TPlayerGame::PerformPendingPage() {
  return PerformPending();
}

std::string TPlayerGame::ProjectParam(std::string_view name) {
  return PrjManager().GetParam(name);
}

TPlayerGame& ProjectGame() {
  static TPlayerGame game;
  return game;
}

void WirePlayer(TMainWindow& w) {
  window = &w;

  TAboutSources about;
  // The sources are plain function pointers, so these lambdas must stay without captures.
  about.projectParam = [](std::string_view name) { return PrjManager().GetParam(name); };
  about.projectFingerprint = [] { return PrjManager().Fingerprint(); };
  about.kernelFingerprint = [] { return static_cast<int32_t>(KernelFingerprint()); };
  about.bannerExists = [] {
    return FileExists(ResolvePath("Kernel\\banner.bmp", HomeDirectory()));
  };
  SetAboutSources(about);

  SetFrameSurfaceSource([] { return window->FrameSurface(); });
}

}  // namespace lumov
