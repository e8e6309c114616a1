#include "host/player_wiring.h"

#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "host/host_globals.h"
#include "host/main_window.h"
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

void WirePlayer(TMainWindow& w) {
  window = &w;

  // Hooks already set (a test's stand-in page) are kept.
  TPlayerPageHooks& player = PlayerPageHooks();
  if (!player.openPage) player.openPage = OpenPage;
  if (!player.startPageOfProject) {
    player.startPageOfProject = [](const std::string& home) {
      std::string page = PrjManager().OpenFinishedGame(home);
      SyncPageState();
      return page;
    };
  }
  if (!player.startPageOfProjectFile) {
    player.startPageOfProjectFile = [](const std::string& projectFile) {
      std::string page;
      try {
        page = PrjManager().OpenGameProject(projectFile, HomeDirectory());
      } catch (const ERuntimeError& e) {
        ShowError(e.Message(), true);
        return std::string();
      }
      SyncPageState();
      return page;
    };
  }
  if (!player.pageSwitchPending) {
    player.pageSwitchPending = [] { return PrjManager().HasPendingPage(); };
  }
  if (!player.performPendingPage) player.performPendingPage = PerformPending;
  if (!player.projectParam) {
    player.projectParam = [](std::string_view name) { return PrjManager().GetParam(name); };
  }

  TAboutSources about;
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
