// A kernel ended in the middle of a process leaves nothing behind: a second
// kernel booted after it plays the same game exactly as the first one did,
// frame for frame, line for line and sample for sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/boot.h"
#include "host/console_output.h"
#include "host/log_output.h"
#include "host/main_window_run.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/script_heap.h"

namespace lumov {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What one play of the game left: its last frame, its log and its sound.
struct TPlay {
  std::string shot;
  std::string log;
  std::string audio;
  int status = -1;
};

class KernelRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(ReserveScriptHeap());
    InstallConsoleOutput();
    std::ofstream(input_) << "# the paddle goes left, then right\n"
                             "10 key down LEFT\n"
                             "40 key up LEFT\n"
                             "50 key down RIGHT\n"
                             "90 key up RIGHT\n";
  }

  // Plays Bounce as the player does: boot, the project's start page, 120
  // frames on the virtual clock with keys pressed, then the end of the run.
  // Each play has a home and a game folder of its own, fresh from the build,
  // so that the files the first one writes (compiled classes, the page's
  // construction) do not change what the second one finds on disk.
  TPlay Play(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path home = folder_ / "home";
    const fs::path game = folder_ / "game";
    fs::remove_all(home);
    fs::remove_all(game);
    fs::create_directories(home);
    fs::copy(fs::path(LUMOV_BUILD_DIR) / "Kernel", home / "Kernel", fs::copy_options::recursive);
    fs::copy(fs::path(LUMOV_TEST_DATA) / ".." / "examples" / "bounce", game,
             fs::copy_options::recursive);
    TPlayerRun run;
    run.home = home.string();
    run.headless = true;
    run.virtualClock = true;
    run.frames = 120;
    run.project = (game / "default.lumovprj").string();
    run.inputPath = input_;
    run.screenshotPath = Path(name + ".png");
    run.recordAudioPath = Path(name + ".wav");
    std::string error;
    SetCatalogueHome(run.home);
    EXPECT_TRUE(OpenLogOutput(Path(name + ".log"), error)) << error;
    TPlay play;
    play.status = RunPlayer(run);
    CloseLogOutput();
    play.shot = Read(run.screenshotPath);
    play.log = Read(Path(name + ".log"));
    play.audio = Read(run.recordAudioPath);
    return play;
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_ =
      std::filesystem::path(LUMOV_BUILD_DIR) / "test-scratch" / "kernel-restart";
  std::string input_ = Path("keys.txt");
};

TEST_F(KernelRestart, ASecondKernelPlaysTheGameExactlyAsTheFirstDid) {
  TPlay first = Play("first");
  ASSERT_EQ(first.status, 0) << first.log;
  ASSERT_FALSE(first.shot.empty());
  ASSERT_FALSE(first.audio.empty());
  EXPECT_NE(first.log.find("Ready"), std::string::npos) << first.log;

  ShutDownKernel();
  EXPECT_EQ(Counters().liveObjects, 0);
  EXPECT_EQ(Counters().liveProcesses, 0);

  TPlay second = Play("second");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.log, first.log);
  EXPECT_TRUE(second.shot == first.shot) << "the last frames differ";
  EXPECT_TRUE(second.audio == first.audio) << "the recorded sound differs";
}

}  // namespace
}  // namespace lumov
