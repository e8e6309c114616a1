// Whole player runs, each in a child process of its own: boot the kernel
// library of the build folder, start a stand-in page (a class whose execute
// method runs as the root process, with a test native that draws a box), run
// a number of frames on the virtual clock and look at the screenshot, the
// prints and the recording.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/sprite.h"
#include "host/host_globals.h"
#include "host/main_window.h"
#include "host/main_window_run.h"
#include "host/player_game.h"
#include "platform/fs/host_fs.h"
#include "render/image_codec.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "support/display_turn.h"

namespace lumov {
namespace {

const std::string kStage =
    std::string(LUMOV_TEST_DATA) + "/integration/fixtures/player/Stage.lumov";

TValue stageObject = NullValue();
int32_t exitAt = 0;
int32_t disablePauseAt = 0;

// drawBox(x, y, x2, y2, colour): while drawing, a rectangle owned by the
// receiver.
void DrawBox(TValue* receiver, int32_t count, int32_t) {
  TMainWindow* window = MainWindow();
  if (count < 5 || !window || !HostState().drawingFrame) return;
  auto arg = [&](int i) { return ValueToInt(*NativeArg(receiver, i)); };
  TfObject* self = ObjectOf(*receiver);
  window->DrawList().Append(std::make_unique<TRectSprite>(
      self ? self->Handle() : 0, arg(1), arg(2), arg(3), arg(4), static_cast<uint32_t>(arg(5)), 0));
}

bool OpenStage(const std::string&) {
  auto cls = std::make_unique<TRTTI>("Stage");
  cls->SetSrc(KernelPathFromHost(kStage));
  auto* stage = static_cast<TRTTI*>(RootResource()->Add(std::move(cls)));
  RootResource()->Initialize();
  BindNative(*stage, "drawBox", DrawBox);
  if (exitAt) SetGlobalInt("$exitAt", exitAt);
  if (disablePauseAt) SetGlobalInt("$disablePauseAt", disablePauseAt);
  SetObject(stageObject, NewInstance(stage));
  RunState().rootProcess = CreateProcess(ObjectOf(stageObject), "execute");
  HostState().stopped = false;
  return true;
}

// The stage stands in for the project's pages.
class TStageGame final : public TPlayerGame {
 public:
  bool OpenPage(const std::string& kernelPath) override { return OpenStage(kernelPath); }
  std::string StartPageOfProject(const std::string&) override { return "stage"; }
};
TStageGame stageGame;

// A folder per test, the same in the test and in its child (which is the
// test program started again).
std::string Scratch(const std::string& name) {
  auto dir = std::filesystem::path(LUMOV_BUILD_DIR) / "test-scratch" /
             (std::string("player-run-") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

std::string Write(const std::string& name, const std::string& text) {
  std::string path = Scratch(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the player with the stage as its page, in this (child) process.
[[noreturn]] void RunStage(TPlayerRun run, int32_t exitFrame = 0, bool window = false) {
  exitAt = exitFrame;
  run.game = &stageGame;
  run.home = LUMOV_BUILD_DIR;
  run.headless = !window;
  run.virtualClock = !window;
  std::fflush(stdout);
  std::_Exit(RunPlayer(run));
}

class PlayerRun : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  TPlayerRun Frames(int64_t n) {
    TPlayerRun run;
    run.frames = n;
    run.screenshotPath = shot;
    return run;
  }
  uint32_t ShotPixel(int32_t x, int32_t y) {
    std::string png = Read(shot);
    TImageDecodeResult r = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    if (!r.surface) {
      ADD_FAILURE() << "no screenshot: " << r.error;
      return 0xDEADBEEF;
    }
    EXPECT_EQ(r.surface->Width(), 800);
    EXPECT_EQ(r.surface->Height(), 600);
    return r.surface->GetPixel(x, y);
  }

  std::string shot = Scratch("shot.png");
};

TEST_F(PlayerRun, EveryVirtualStepRunsOneDrawingFrameAndTheLastOneIsShown) {
  EXPECT_EXIT(RunStage(Frames(5)), ::testing::ExitedWithCode(0),
              "frame 1 draws 1\n(.*\n)*frame 5 draws 5\n$");
  EXPECT_EQ(ShotPixel(0, 0), 0x050000u);    // $bgcolor = 5: red 5
  EXPECT_EQ(ShotPixel(10, 10), 0x00FF00u);  // the box
  EXPECT_EQ(ShotPixel(29, 29), 0x00FF00u);
  EXPECT_EQ(ShotPixel(30, 30), 0x050000u);
}

TEST_F(PlayerRun, ScriptedKeysReachGetkeyInTheirFrame) {
  TPlayerRun run = Frames(4);
  run.inputPath = Write("keys.txt", "3 key down SPACE\n6 key up SPACE\n");
  EXPECT_EXIT(RunStage(run), ::testing::ExitedWithCode(0), "frame 4 draws 4");
  EXPECT_EQ(ShotPixel(0, 0), 0x0000FFu);  // blue while space is held
  run = Frames(2);
  EXPECT_EXIT(RunStage(run), ::testing::ExitedWithCode(0), "frame 2 draws 2");
  EXPECT_EQ(ShotPixel(0, 0), 0x020000u);  // frame 2: not yet held
}

TEST_F(PlayerRun, PressesReachTheObjectUnderTheCursorAndDragsTheGlobals) {
  TPlayerRun run = Frames(3);
  run.inputPath = Write("mouse.txt",
                        "2 mouse down left 15 15\n"
                        "2 mouse move 40 12\n"
                        "3 mouse up left 40 12\n"
                        "3 mouse down right 500 500\n");
  EXPECT_EXIT(RunStage(run), ::testing::ExitedWithCode(0),
              "frame 1 draws 1\nmouseDown 15,15,1,0\nframe 2 draws 2\ninspect\nframe 3 draws 3\n$");
  EXPECT_EQ(ShotPixel(0, 0), 0x002800u);  // $leftButton held: green = $mouseX = 40
}

TEST_F(PlayerRun, F3PausesTheGameAndCtrlF3DoesNot) {
  TPlayerRun run = Frames(5);
  run.inputPath = Write("pause.txt", "2 key down F3\n2 key up F3\n");
  EXPECT_EXIT(RunStage(run), ::testing::ExitedWithCode(0), "frame 1 draws 1\n$");
  EXPECT_EQ(ShotPixel(0, 0), 0x010000u);  // the pause redrew the last frame
  run.inputPath = Write("pause.txt", "2 key down CTRL\n2 key down F3\n");
  EXPECT_EXIT(RunStage(run), ::testing::ExitedWithCode(0), "frame 5 draws 5\n$");
}

TEST_F(PlayerRun, AScriptTurningOnDisablePauseStopsF3AtOnce) {
  // The stage writes disable_pause = "1" through the project manager in its
  // first frame; the F3 of frame 2 then does nothing.
  disablePauseAt = 1;
  TPlayerRun run = Frames(5);
  run.inputPath = Write("pause.txt", "2 key down F3\n2 key up F3\n");
  EXPECT_EXIT(RunStage(run), ::testing::ExitedWithCode(0), "frame 5 draws 5\n$");
  disablePauseAt = 0;
}

TEST_F(PlayerRun, SystemExitEndsTheRunAfterItsFrame) {
  EXPECT_EXIT(RunStage(Frames(100), 3), ::testing::ExitedWithCode(0), "frame 3 draws 3\n$");
  EXPECT_EQ(ShotPixel(0, 0), 0x030000u);
}

TEST_F(PlayerRun, ARecordingHoldsExactlyTheFramesPlayed) {
  TPlayerRun run = Frames(10);
  run.recordAudioPath = Scratch("out.wav");
  EXPECT_EXIT(RunStage(run), ::testing::ExitedWithCode(0), "frame 10 draws 10");
  std::string wav = Read(run.recordAudioPath);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // 10 frames of 17 ms at 44100 samples a second, 16-bit mono.
  EXPECT_EQ(wav.size() - 44, 2u * (170 * 44100 / 1000));
}

// A real window needs a display (run under xvfb-run with LUMOV_WINDOW_TESTS=1);
// it shows the same picture as a headless run.
TEST_F(PlayerRun, AWindowShowsWhatAHeadlessRunShows) {
  if (!std::getenv("LUMOV_WINDOW_TESTS")) GTEST_SKIP() << "set LUMOV_WINDOW_TESTS=1 with a display";
  // The turn is taken in the child that shows the window (a death test runs
  // the test body again there, so a turn held outside would lock it out).
  EXPECT_EXIT(
      {
        testing::TDisplayTurn turn;
        RunStage(Frames(120), 0, true);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ShotPixel(20, 20), 0x00FF00u);
  EXPECT_EQ(ShotPixel(40, 40) & 0x00FFFF, 0u);  // only red: $bgcolor counts the frames
}

}  // namespace
}  // namespace lumov
