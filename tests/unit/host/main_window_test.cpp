// The main window over a headless display: presenting frames pixel for pixel,
// the mouse globals, resizing and the Window natives.
#include "host/main_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/sprite.h"
#include "host/frame_loop.h"
#include "host/host_globals.h"
#include "host/window_natives.h"
#include "platform/display/display.h"
#include "resources/tree/resource.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

// Counts the idle calls the window gives the frame loop.
class TCountingHost : public TFrameHost {
 public:
  int idleCalls = 0;
  // The clock the loop reads stands still at 0, so no result here depends on how long a test
  // takes.
  long double Now() override { return 0; }
  bool HasRootProcess() override {
    // The count rides on this query, and the answer false leaves the loop no root process to run,
    // which is why RunRootProcess can stay empty.
    ++idleCalls;
    return false;
  }
  void RunRootProcess() override {}
  void SetDoDraw(int32_t) override {}
  void ClearDrawList() override {}
  bool PageSwitchPending() override { return false; }
  void PerformPendingPage() override {}
  void TickSequencer() override {}
  bool ApplicationActive() override { return true; }
  void Sleep(int32_t) override {}
  void DrawAll() override {}
  void Evaluate(std::string_view) override {}
  void ConsoleLine(std::string_view) override {}
  void ErrorBox(std::string_view) override {}
};

// Red and blue swap places between what goes in and what Shown gives back: kRed is 0x0000FF here
// but reads back as 0xFF0000. Expected pixels are therefore written out as numbers and not with
// these constants.
constexpr uint32_t kRed = 0x0000FF;  // Windows colour values 0x00BBGGRR
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;

// Tests start on a 64 x 48 headless window that is booted and running. One that needs other
// display options calls Start again, which replaces the window, the display and the resource tree.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void TearDown() override {
    // The draw list outlives the window: the next test starts with none.
    window->DrawList().Clear();
    window.reset();
    // The tree is freed only with the fixture, after TearDown, so the global pointer has to let go
    // of it here or it would outlive the tree.
    SetRootResource(nullptr);
    // The host state is shared by the whole process: a test that set designMode or stopped would
    // otherwise hand it on to the next one.
    HostState() = THostState{};
  }

  // Full screen on a display of width x height, with a 640 x 480 game on a
  // blue background.
  void StartFullScreenGame(int32_t width, int32_t height) {
    TDisplayOptions options;
    options.fullScreen = true;
    options.headlessDisplayWidth = width;
    options.headlessDisplayHeight = height;
    // Start puts a new resource tree in place, so the globals are set after it and not before.
    Start(options);
    SetGlobalInt("$screenWidth", 640);
    SetGlobalInt("$screenHeight", 480);
    SetGlobalInt("$bgcolor", kBlue);
  }
  void Start(TDisplayOptions options) {
    // The window was built on a reference to the display, so the old window must be gone before
    // the old display is replaced below.
    window.reset();
    HostState() = THostState{};
    // Both flags matter: unless the host is booted and not stopped, DrawAll gives a white screen,
    // and a stopped host also ignores mouse moves.
    HostState().booted = true;
    HostState().stopped = false;
    root = ParseResource(
        "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "</resourcelist>");
    SetRootResource(root.get());
    // The client size is fixed here whatever the caller passed; the tests count on 64 x 48 for
    // their pixel positions.
    options.clientWidth = 64;
    options.clientHeight = 48;
    display = CreateHeadlessDisplay(options);
    window = std::make_unique<TMainWindow>(*display, &loop);
    // The natives get no window among their arguments, so the window is published for them before
    // any test calls one.
    SetMainWindow(window.get());
    window->CreateFrameSurface();
  }

  // x2 and y2 lie just outside the rectangle, and a larger depth is farther away. The sprite has
  // no owner, hence the handle 0, and it stays in the list from one DrawAll to the next.
  void Rect(int32_t x, int32_t y, int32_t x2, int32_t y2, uint32_t color, int32_t depth) {
    window->DrawList().Append(std::make_unique<TRectSprite>(0, x, y, x2, y2, color, depth));
  }
  // Coordinates are those of the display's picture, so in full screen the game's offset has to be
  // added by the caller.
  uint32_t Shown(int32_t x, int32_t y) { return display->Picture().Pixel(x, y); }

  // Calls a native of a group with integer arguments.
  void CallNative(const TNativeGroup& group, const char* name, std::vector<int32_t> args) {
    // The receiver is the last cell and the arguments lie in the cells before it: three arguments
    // make four cells. NativeArg finds each place, counting arguments from 1.
    std::vector<TValue> cells(args.size() + 1, NullValue());
    TValue* receiver = &cells.back();
    for (size_t i = 0; i < args.size(); ++i)
      *NativeArg(receiver, static_cast<int>(i) + 1) = IntValue(args[i]);
    for (const TNativeEntry& e : group) {
      if (std::string_view(e.name) == name) {
        e.routine(receiver, static_cast<int32_t>(args.size()), 0);
        return;
      }
    }
    // Reached only when no entry has the name. FAIL leaves just this helper; the calling test goes
    // on with its next line.
    FAIL() << "no native " << name;
  }

  std::unique_ptr<TResource> root;
  std::unique_ptr<TDisplay> display;
  TCountingHost host;
  // Built from host, so host has to be declared before it.
  TFrameLoop loop{host};
  std::unique_ptr<TMainWindow> window;
};

// The two squares share (20, 20) to (29, 29). Red is appended first and still ends on top, so the
// order comes from the depth and not from the order of appending.
TEST_F(MainWindow, DrawAllFillsWithTheBackgroundAndDrawsTheListFarthestFirst) {
  SetGlobalInt("$bgcolor", kBlue);
  Rect(10, 10, 30, 30, kRed, 0);
  Rect(20, 20, 40, 40, kGreen, 5);  // deeper: drawn first, so red covers it
  window->DrawAll();
  EXPECT_EQ(Shown(0, 0), 0x0000FFu);    // blue as a pixel 0x00RRGGBB
  EXPECT_EQ(Shown(10, 10), 0xFF0000u);  // red
  EXPECT_EQ(Shown(25, 25), 0xFF0000u);  // red over green
  EXPECT_EQ(Shown(35, 35), 0x00FF00u);  // green
  EXPECT_EQ(Shown(30, 30), 0x00FF00u);  // red's right and bottom are exclusive
  EXPECT_EQ(Shown(63, 47), 0x0000FFu);
  EXPECT_EQ(display->ShownCount(), 1);
}

TEST_F(MainWindow, TheScreenIsWhiteWhileStoppedOrBeforeBoot) {
  SetGlobalInt("$bgcolor", kBlue);
  HostState().stopped = true;
  window->DrawAll();
  EXPECT_EQ(Shown(5, 5), 0xFFFFFFu);
  // Each condition is tried alone: stopped is taken back before booted is cleared, so the second
  // white screen can only come from booted.
  HostState().stopped = false;
  HostState().booted = false;
  window->DrawAll();
  EXPECT_EQ(Shown(5, 5), 0xFFFFFFu);
}

TEST_F(MainWindow, FullScreenCentresTheGameAndTakesMouseOffsetsOff) {
  StartFullScreenGame(1024, 768);
  Rect(0, 0, 1, 1, kRed, 0);
  window->DrawAll();
  // At 1024 x 768 a doubled game, 1280 wide, does not fit, so the scale stays 1 and the offsets
  // are (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144.
  EXPECT_EQ(window->OffsetX(), 192);
  EXPECT_EQ(window->OffsetY(), 144);
  EXPECT_EQ(display->Picture().width, 1024);
  EXPECT_EQ(Shown(192, 144), 0xFF0000u);  // the game's (0, 0)
  EXPECT_EQ(Shown(191, 143), 0x0000FFu);  // a band in the background colour
  EXPECT_EQ(Shown(1023, 767), 0x0000FFu);
  // A drag at display (200, 150) reaches the scripts as (8, 6).
  window->MouseMove(200, 150, kMouseLeft);
  EXPECT_EQ(GlobalInt("$mouseX"), 8);
  EXPECT_EQ(GlobalInt("$mouseY"), 6);
}

TEST_F(MainWindow, FullScreenShowsTheGameAtTheScaleThatFitsAndMovesStayOnIt) {
  StartFullScreenGame(1920, 1080);
  Rect(0, 0, 640, 480, kGreen, 5);
  Rect(639, 479, 640, 480, kRed, 0);
  window->DrawAll();
  // Twice the game is 1280 x 960: the display is the screen halved, 960 x
  // 540, and the game sits in its middle.
  EXPECT_EQ(display->Fit().scale, 2);
  // The smaller whole ratio decides: 1920 / 640 gives 3, but 1080 / 480 gives only 2. The offsets
  // follow as (960 - 640) / 2 = 160 and (540 - 480) / 2 = 30.
  EXPECT_EQ(display->Picture().width, 960);
  EXPECT_EQ(display->Picture().height, 540);
  EXPECT_EQ(window->OffsetX(), 160);
  EXPECT_EQ(window->OffsetY(), 30);
  EXPECT_EQ(Shown(160, 30), 0x00FF00u);
  EXPECT_EQ(Shown(799, 509), 0xFF0000u);  // the game's last pixel
  EXPECT_EQ(Shown(159, 30), 0x0000FFu);   // the bands in the background colour
  EXPECT_EQ(Shown(800, 509), 0x0000FFu);
  EXPECT_EQ(Shown(400, 29), 0x0000FFu);
  EXPECT_EQ(Shown(400, 510), 0x0000FFu);
  // Screen pixel (1000, 600) is display (500, 300), game (340, 270).
  TDisplayPoint p = display->WindowToPicture(1000, 600);
  window->MouseMove(p.x, p.y, kMouseLeft);
  EXPECT_EQ(GlobalInt("$mouseX"), 340);
  EXPECT_EQ(GlobalInt("$mouseY"), 270);
  // Dragged into the bands, the pointer stays at the game's edge.
  window->MouseMove(5, 520, kMouseLeft);
  // Without the limit these would be 5 - 160 = -155 and 520 - 30 = 490; they are held to 0 and
  // 479.
  EXPECT_EQ(GlobalInt("$mouseX"), 0);
  EXPECT_EQ(GlobalInt("$mouseY"), 479);
  // No move event is sent, so RefreshMouseXY must fetch the cursor from the display itself. 959 -
  // 160 = 799 is held to 639, and 0 - 30 to 0.
  display->MoveCursor(959, 0);
  window->RefreshMouseXY();
  EXPECT_EQ(GlobalInt("$mouseX"), 639);
  EXPECT_EQ(GlobalInt("$mouseY"), 0);

  // A game that shrinks to 320 x 240 gets 4x, at once.
  SetGlobalInt("$screenWidth", 320);
  SetGlobalInt("$screenHeight", 240);
  // Now 1080 / 240 gives 4, the picture is 480 x 270, and the offsets are (480 - 320) / 2 = 80 and
  // (270 - 240) / 2 = 15.
  window->DrawAll();
  EXPECT_EQ(display->Picture().width, 480);
  EXPECT_EQ(window->OffsetX(), 80);
  EXPECT_EQ(window->OffsetY(), 15);
  EXPECT_EQ(Shown(79, 100), 0x0000FFu);
  EXPECT_EQ(Shown(80, 100), 0x00FF00u);
  // The green rectangle is still 640 wide, so blue here shows that drawing is cut off at the
  // game's right edge, 80 + 320 = 400.
  EXPECT_EQ(Shown(400, 100), 0x0000FFu);
}

TEST_F(MainWindow, LeavingFullScreenGivesTheWindowBackWithTheGamesSize) {
  TDisplayOptions options;
  options.scale = 3;
  options.headlessDisplayWidth = 1920;
  options.headlessDisplayHeight = 1080;
  Start(options);  // a window of 64 x 48 at 3x
  // Publishes the client size, 64 x 48, as the screen size globals, the game size that full screen
  // then has to fit.
  window->Resize(false);
  window->SetFullScreen(true);
  EXPECT_TRUE(display->FullScreen());
  EXPECT_EQ(GlobalInt("$fullScreen"), 1);
  // 64 x 48 fits 22 times into 1080 rows: the display is 87 x 49.
  EXPECT_EQ(display->Fit().scale, 22);
  // 1920 / 22 is 87 in whole pixels, and the offset (87 - 64) / 2 rounds down to 11.
  EXPECT_EQ(display->Picture().width, 87);
  EXPECT_EQ(window->OffsetX(), 11);
  window->SetFullScreen(false);
  EXPECT_FALSE(display->FullScreen());
  EXPECT_EQ(GlobalInt("$fullScreen"), 0);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{64, 48}));
  EXPECT_EQ(display->Scale(), 3);
  EXPECT_EQ(GlobalInt("$screenWidth"), 64);
  // Mouse positions are the window's own again.
  window->MouseMove(3, 4, kMouseLeft);
  // An offset of 11 still being taken off would not leave 3 here.
  EXPECT_EQ(GlobalInt("$mouseX"), 3);
}

TEST_F(MainWindow, DesignModeSnapsMovesToEightPixels) {
  HostState().designMode = true;
  // No button is held: in design mode a bare move writes the globals, which in play it does not.
  // Both values round down to a multiple of 8, 13 to 8 and 22 to 16.
  window->MouseMove(13, 22, 0);
  EXPECT_EQ(GlobalInt("$mouseX"), 8);
  EXPECT_EQ(GlobalInt("$mouseY"), 16);
}

TEST_F(MainWindow, ARightClickThatStaysWithinEightPixelsPopsUpTheDesignMenu) {
  struct TCase {
    int32_t dx, dy;
    bool design;
    bool pops;
  } cases[] = {{5, 3, true, true}, {6, 3, true, false}, {0, 0, true, true}, {0, 0, false, false}};
  for (const TCase& c : cases) {
    HostState().designMode = c.design;
    int popups = 0;
    window->SetPopupMenu([&popups](int32_t, int32_t) { ++popups; });
    window->MouseDown(100, 100, kMouseRight, kMouseRight);
    window->MouseUp(100 + c.dx, 100 + c.dy, kMouseRight, 0);
    EXPECT_EQ(popups, c.pops ? 1 : 0) << c.dx << " " << c.dy << " design " << c.design;
  }
}

TEST_F(MainWindow, InPlayOnlyADragWritesTheMouseGlobalsAndGivesTheLoopAFrame) {
  // An unset global reads as 0, so -1 is put in to show that the bare move below writes nothing.
  SetGlobalInt("$mouseX", -1);
  window->MouseMove(13, 22, 0);
  EXPECT_EQ(GlobalInt("$mouseX"), -1);
  EXPECT_EQ(host.idleCalls, 0);
  window->MouseMove(20, 25, kMouseLeft);
  EXPECT_EQ(GlobalInt("$mouseX"), 20);
  EXPECT_EQ(GlobalInt("$mouseY"), 25);
  // The S pair holds the position of the move before. That move wrote no globals, so the window
  // must have remembered it by itself.
  EXPECT_EQ(GlobalInt("$mouseSX"), 13);
  EXPECT_EQ(GlobalInt("$mouseSY"), 22);
  EXPECT_EQ(GlobalInt("$leftButton"), 1);
  EXPECT_EQ(GlobalInt("$rightButton"), 0);
  EXPECT_EQ(host.idleCalls, 1);
  // No move, no frame.
  window->MouseMove(20, 25, kMouseLeft);
  EXPECT_EQ(host.idleCalls, 1);
}

TEST_F(MainWindow, MovesAreIgnoredWhileStopped) {
  HostState().stopped = true;
  window->MouseMove(20, 25, kMouseLeft);
  EXPECT_EQ(GlobalInt("$mouseX"), 0);
  EXPECT_EQ(host.idleCalls, 0);
}

TEST_F(MainWindow, TheScreenSizeFollowsTheWindowOrHoldsIt) {
  window->Resize(false);
  EXPECT_EQ(GlobalInt("$screenWidth"), 64);
  EXPECT_EQ(GlobalInt("$screenHeight"), 48);
  display->Inject({TDisplayEventKind::kResized, 100, 70});
  // Passes any event on to Resize(true), as the answer to a size changed from outside.
  struct TResizer : TDisplayEventHandler {
    TMainWindow* w;
    void OnDisplayEvent(const TDisplayEvent&) override { w->Resize(true); }
  } resizer;
  resizer.w = window.get();
  display->DispatchEvents(resizer);
  EXPECT_EQ(GlobalInt("$screenWidth"), 100);
  EXPECT_EQ(GlobalInt("$screenHeight"), 70);
  ASSERT_NE(window->FrameSurface(), nullptr);
  // The surface has to cover the new width but may be larger.
  EXPECT_GE(window->FrameSurface()->Width(), 100);
  // Held: a resize by hand snaps back to the globals.
  window->SetSizeFollowsWindow(false);
  display->Inject({TDisplayEventKind::kResized, 120, 90});
  display->DispatchEvents(resizer);
  // The injected 120 x 90 is undone because the globals still say 100 x 70, and those now decide.
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{100, 70}));
}

TEST_F(MainWindow, WindowNativesSizeMoveAndChooseTheDrawingMethod) {
  CallNative(WindowNatives(), "_n_setSize", {80, 60, 1});
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{80, 60}));
  EXPECT_EQ(GlobalInt("$screenWidth"), 80);
  EXPECT_TRUE(window->SizeFollowsWindow());
  // With two arguments the call is dropped, so the following mode chosen by the 1 above stays on.
  CallNative(WindowNatives(), "_n_setSize", {80, 60});  // too few: nothing
  EXPECT_TRUE(window->SizeFollowsWindow());
  CallNative(WindowNatives(), "_n_setPos", {5, 7});
  EXPECT_EQ(display->WindowPosition(), (TDisplayPoint{5, 7}));
  EXPECT_EQ(GlobalInt("$windowX"), 5);
  EXPECT_EQ(GlobalInt("$windowY"), 7);
  CallNative(WindowNatives(), "_n_setDrawMode", {3});
  EXPECT_EQ(window->DrawMethod(), TMainWindow::kDrawC);
  EXPECT_TRUE(window->ViewVisible());
  CallNative(WindowNatives(), "_n_setDrawMode", {4});
  // After 4 the method is still the one that 3 chose.
  EXPECT_EQ(window->DrawMethod(), TMainWindow::kDrawC);
  CallNative(WindowNatives(), "_n_setDrawMode", {2});
  EXPECT_FALSE(window->ViewVisible());
}

TEST_F(MainWindow, TheLoadingIndicatorBlinksOnlyOnceForced) {
  window->DrawAll();
  window->LoadingIndicator(false);
  EXPECT_EQ(display->ShownCount(), 1);
  window->LoadingIndicator(true);
  // The indicator covers columns 40 to 55 and rows 32 to 39, which leaves a margin of eight pixels
  // to the right and below. The first two points are its opposite corners, the third lies just
  // outside.
  EXPECT_EQ(Shown(64 - 24, 48 - 16), 0x11FF11u);
  EXPECT_EQ(Shown(64 - 9, 48 - 9), 0x11FF11u);
  EXPECT_EQ(Shown(64 - 8, 48 - 8), 0u);  // the background ($bgcolor unset: black)
  window->LoadingIndicator(false);
  // Once forced, an unforced call changes the bright colour to the dark one.
  EXPECT_EQ(Shown(64 - 20, 48 - 12), 0x001100u);
  window->HideLoadingIndicator();
  // Counted after hiding, so that only the next call is measured: it must show nothing, since
  // hiding ended the forced state.
  int64_t shown = display->ShownCount();
  window->LoadingIndicator(false);
  EXPECT_EQ(display->ShownCount(), shown);
}

TEST_F(MainWindow, WindowMovesPublishThePositionOnceBooted) {
  HostState().booted = false;
  window->Moved(11, 12);
  // The move to (11, 12) came before boot and was not published, so the global still reads as
  // unset.
  EXPECT_EQ(GlobalInt("$windowX"), 0);
  HostState().booted = true;
  window->Moved(13, 14);
  EXPECT_EQ(GlobalInt("$windowX"), 13);
  EXPECT_EQ(GlobalInt("$windowY"), 14);
}

}  // namespace
}  // namespace lumov
