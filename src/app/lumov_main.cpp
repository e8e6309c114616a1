// lumov: the player and host of Lumov games.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#if LUMOV_DEBUG_PORT
#include "app/debug/debug_port_session.h"
#endif
#include "app/dev/new_project_files.h"
#include "app/game_argument.h"
#include "app/out_of_memory_exit.h"
#include "app/player_options.h"
#include "host/console_output.h"
#include "host/input_script.h"
#include "host/log_output.h"
#include "host/main_window_run.h"
#include "host/ui/design_project.h"
#include "platform/core/executable_folder.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/script_heap.h"

namespace {

// An empty path stays empty, so an option that was not given does not turn into the current
// folder. From /games, "a/../b.png" becomes "/games/b.png"; if the current folder cannot be found,
// the path is returned unchanged.
std::string Absolute(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

namespace {

int Main(int argc, char** argv);

}  // namespace

// A failed allocation that nothing below answered ends the program with a
// clear message and exit code 1.
int main(int argc, char** argv) {
  lumov::InstallOutOfMemoryTerminate([] { lumov::TerminateOnOutOfMemory("lumov"); });
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    return lumov::OutOfMemoryExit("lumov");
  }
}

namespace {

// Runs in a fixed order: parse, answer --help, reserve the script heap, open the log, set the home
// folder, choose the game, then play. Returns once the log is open close it again, so a new early
// exit must do the same.
int Main(int argc, char** argv) {
  std::string error;
  auto options = lumov::ParsePlayerOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "lumov: %s\n%s", error.c_str(), lumov::kPlayerUsage);
    // 2 marks a malformed command line, apart from the 1 used for failures after parsing.
    return 2;
  }
  if (options->help) {
    std::fputs(lumov::kPlayerUsage, stdout);
    // Leaves a blank line between the two help texts.
    std::fputs("\n", stdout);
    std::fputs(lumov::kInputScriptHelp, stdout);
    return 0;
  }
  if (!lumov::ReserveScriptHeap()) {
    std::fputs(lumov::kHeapReserveFailure, stderr);
    return 1;
  }
  // Opened before the console output is installed and before the game is looked up.
  if (!options->logPath.empty()) {
    if (!lumov::OpenLogOutput(options->logPath, error)) {
      std::fprintf(stderr, "lumov: %s\n", error.c_str());
      return 1;
    }
  }
  lumov::InstallConsoleOutput();
  lumov::SetConsoleVerbose(options->verbose);

  lumov::TPlayerRun run;
  run.home = Absolute(options->home.empty() ? lumov::ExecutableFolder() : options->home);
  lumov::SetCatalogueHome(run.home);
  lumov::TGameChoice game;
  // Without a GAME argument the choice is skipped, and both page and project reach the player
  // empty.
  if (!options->page.empty() && !lumov::ChooseGame(options->page, game, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    lumov::CloseLogOutput();
    return 1;
  }
  run.headless = options->headless;
  run.virtualClock = options->virtualClock;
  run.fullScreen = options->fullScreen;
  // Without --frames the run keeps its own default; 0 is a value that can be given.
  if (options->frames) run.frames = *options->frames;
  run.page = game.page;
  run.project = game.project;
  // Made absolute now, so a later change of the current folder cannot move these files.
  run.screenshotPath = Absolute(options->screenshotPath);
  run.recordAudioPath = Absolute(options->recordAudioPath);
  run.inputPath = Absolute(options->inputPath);
  run.recordGifPath = Absolute(options->recordGifPath);
  run.gifSeconds = options->gifSeconds;
  run.watch = options->watch;
  run.design = options->design;
  run.scale = options->scale;
  run.scaleGiven = options->scaleGiven;
  std::error_code ec;
  // Empty when the current folder cannot be read; the error is not reported.
  run.captureFolder = std::filesystem::current_path(ec).string();
  // Hands the host a function that makes a new project's files as name and bytes pairs, for use
  // when a project is created.
  lumov::SetNewProjectFiles([](const std::string& title) {
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& file : lumov::NewProjectFiles(title)) files.emplace_back(file.name, file.bytes);
    return files;
  });
#if LUMOV_DEBUG_PORT
  // With a debug port the game starts once a debugger has set its breakpoints.
  std::unique_ptr<lumov::TDebugPortSession> debugSession;
  // The parser accepts only ports from 1 up, so 0 stands for no debugger. The session is declared
  // outside this block because it must live until after RunPlayer.
  if (options->debugPort) {
    debugSession = std::make_unique<lumov::TDebugPortSession>();
    if (!debugSession->Listen(options->debugPort, error)) {
      std::fprintf(stderr, "lumov: %s\n", error.c_str());
      lumov::CloseLogOutput();
      return 1;
    }
    // When the wait returns false the game is not started, yet the program ends normally with 0.
    if (!debugSession->WaitForConfiguration()) {
      lumov::CloseLogOutput();
      return 0;
    }
  }
#endif
  int status = lumov::RunPlayer(run);
#if LUMOV_DEBUG_PORT
  // Ends the session after the game has stopped and while the log is still open.
  if (debugSession) debugSession->Finish();
#endif
  lumov::CloseLogOutput();
  return status;
}

}  // namespace
