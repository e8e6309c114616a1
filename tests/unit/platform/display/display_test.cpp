// The display's shared state (keys, buttons, activation, the picture) on the
// headless backend, the virtual-key tables, and the real backend on SDL's
// window-less video driver.
#include "platform/display/display.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/virtual_keys.h"

namespace lumov {
namespace {

using K = TDisplayEventKind;

struct TRecorder : TDisplayEventHandler {
  std::vector<TDisplayEvent> events;
  void OnDisplayEvent(const TDisplayEvent& e) override { events.push_back(e); }
};

TEST(DisplayKeys, NamesAndScancodesGiveWindowsVirtualKeys) {
  struct TName {
    const char* name;
    int32_t code;
  } names[] = {
      {"a", 'A'},
      {"Z", 'Z'},
      {"7", '7'},
      {"space", kVkSpace},
      {"ENTER", kVkReturn},
      {"return", kVkReturn},
      {"Esc", kVkEscape},
      {"LEFT", kVkLeft},
      {"down", kVkDown},
      {"shift", kVkShift},
      {"ctrl", kVkControl},
      {"alt", kVkMenu},
      {"F1", 0x70},
      {"f12", 0x7B},
      {"F24", 0x87},
      {"numpad5", 0x65},
      {"LBUTTON", 1},
      {"65", 65},
      {"0x26", kVkUp},
      {"F25", -1},
      {"0", '0'},
      {"256", -1},
      {"", -1},
      {"nokey", -1},
      {"F", 'F'},
      {"0x", -1},
  };
  for (const TName& n : names) EXPECT_EQ(VirtualKeyFromName(n.name), n.code) << n.name;

  struct TScan {
    int32_t scancode;
    int32_t code;
  } scans[] = {
      {SDL_SCANCODE_A, 'A'},
      {SDL_SCANCODE_Z, 'Z'},
      {SDL_SCANCODE_1, '1'},
      {SDL_SCANCODE_9, '9'},
      {SDL_SCANCODE_0, '0'},
      {SDL_SCANCODE_LEFT, kVkLeft},
      {SDL_SCANCODE_UP, kVkUp},
      {SDL_SCANCODE_RIGHT, kVkRight},
      {SDL_SCANCODE_DOWN, kVkDown},
      {SDL_SCANCODE_SPACE, kVkSpace},
      {SDL_SCANCODE_RETURN, kVkReturn},
      {SDL_SCANCODE_KP_ENTER, kVkReturn},
      {SDL_SCANCODE_ESCAPE, kVkEscape},
      {SDL_SCANCODE_LSHIFT, kVkLShift},
      {SDL_SCANCODE_RCTRL, kVkRControl},
      {SDL_SCANCODE_LALT, kVkLMenu},
      {SDL_SCANCODE_F1, 0x70},
      {SDL_SCANCODE_F12, 0x7B},
      {SDL_SCANCODE_KP_0, 0x60},
      {SDL_SCANCODE_KP_9, 0x69},
      {SDL_SCANCODE_COMMA, 0xBC},
      {SDL_SCANCODE_UNKNOWN, 0},
      {-5, 0},
      {100000, 0},
  };
  for (const TScan& s : scans) EXPECT_EQ(VirtualKeyFromScancode(s.scancode), s.code) << s.scancode;
}

TEST(DisplayKeys, ShiftControlAndAltAreHeldThroughEitherSideAndButtonsAreKeysToo) {
  auto display = CreateHeadlessDisplay({});
  TRecorder recorder;
  display->Inject({K::kKeyDown, 0, 0, 0, 0, kVkRShift});
  display->Inject({K::kKeyDown, 0, 0, 0, 0, kVkLControl});
  display->Inject({K::kMouseDown, 3, 4, kMouseRight});
  display->DispatchEvents(recorder);
  EXPECT_TRUE(display->KeyDown(kVkShift));
  EXPECT_TRUE(display->KeyDown(kVkRShift));
  EXPECT_FALSE(display->KeyDown(kVkLShift));
  EXPECT_TRUE(display->KeyDown(kVkControl));
  EXPECT_FALSE(display->KeyDown(kVkMenu));
  EXPECT_TRUE(display->KeyDown(kVkRButton));
  EXPECT_EQ(recorder.events.back().buttons, kMouseRight);
  EXPECT_EQ(display->CursorPosition(), (TDisplayPoint{3, 4}));
  EXPECT_FALSE(display->KeyDown(-1));
  EXPECT_FALSE(display->KeyDown(256));
  // Losing the focus lets go of everything.
  display->Inject({K::kDeactivate});
  display->DispatchEvents(recorder);
  EXPECT_FALSE(display->Active());
  EXPECT_FALSE(display->KeyDown(kVkShift));
  EXPECT_EQ(display->MouseButtons(), 0u);
  display->Inject({K::kActivate});
  display->DispatchEvents(recorder);
  EXPECT_TRUE(display->Active());
}

TEST(DisplayKeys, HoldCountersCountFramesAndATapBetweenFramesCountsOnce) {
  auto display = CreateHeadlessDisplay({});
  TRecorder recorder;
  auto send = [&](TDisplayEventKind kind, int32_t key) {
    display->Inject({kind, 0, 0, 0, 0, key});
    display->DispatchEvents(recorder);
  };
  // Held: one more each frame, the same answer within a frame.
  send(K::kKeyDown, 'A');
  EXPECT_EQ(display->KeyHold('A', false), 1);
  EXPECT_EQ(display->KeyHold('A', false), 1);
  display->NewKeyFrame();
  EXPECT_EQ(display->KeyHold('A', false), 2);
  send(K::kKeyUp, 'A');
  display->NewKeyFrame();
  EXPECT_EQ(display->KeyHold('A', false), 0);
  // Tapped between two frames: held for the next one, then up.
  send(K::kKeyDown, 'B');
  send(K::kKeyUp, 'B');
  display->NewKeyFrame();
  EXPECT_EQ(display->KeyHold('B', false), 1);
  display->NewKeyFrame();
  EXPECT_EQ(display->KeyHold('B', false), 0);
  // Every poll counts when asked (design mode); codes outside 0..255 read 0.
  send(K::kKeyDown, 'C');
  EXPECT_EQ(display->KeyHold('C', true), 1);
  EXPECT_EQ(display->KeyHold('C', true), 2);
  EXPECT_EQ(display->KeyHold(300, false), 0);
  EXPECT_EQ(display->KeyHold(-1, false), 0);
}

TEST(DisplayKeys, AKeyTappedBetweenTwoPollsIsHeldForOnePoll) {
  auto display = CreateHeadlessDisplay({});
  TRecorder recorder;
  auto tap = [&](int32_t key) {
    display->Inject({K::kKeyDown, 0, 0, 0, 0, key});
    display->Inject({K::kKeyUp, 0, 0, 0, 0, key});
    display->DispatchEvents(recorder);
  };
  tap('A');
  EXPECT_FALSE(display->KeyDown('A'));
  EXPECT_TRUE(display->PollKey('A'));
  EXPECT_FALSE(display->PollKey('A'));  // the poll took the latch
  // Held over several polls, then released: up at the next poll.
  display->Inject({K::kKeyDown, 0, 0, 0, 0, 'B'});
  display->DispatchEvents(recorder);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(display->PollKey('B')) << i;
  display->Inject({K::kKeyUp, 0, 0, 0, 0, 'B'});
  display->DispatchEvents(recorder);
  EXPECT_FALSE(display->PollKey('B'));
  // A tap of the left shift counts for the shift key.
  tap(kVkLShift);
  EXPECT_TRUE(display->PollKey(kVkShift));
  EXPECT_FALSE(display->PollKey(kVkLShift));
  // Losing the focus forgets taps too.
  tap('C');
  display->Inject({K::kDeactivate});
  display->DispatchEvents(recorder);
  EXPECT_FALSE(display->PollKey('C'));
  EXPECT_FALSE(display->PollKey(300));
}

TEST(DisplayKeys, ScriptedMovesMoveThePointerAndBandsLieOutsideThePicture) {
  auto display = CreateHeadlessDisplay({});
  TRecorder recorder;
  display->Inject({K::kMouseMove, 120, 45});
  display->DispatchEvents(recorder);
  EXPECT_EQ(display->CursorPosition(), (TDisplayPoint{120, 45}));
  display->SetBands(20, 22);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{800, 600}));
  EXPECT_EQ(display->TopBand(), 20);
  EXPECT_EQ(display->BottomBand(), 22);
}

// A whole picture is held rather than copied: it shows the pixels as they
// are until its owner releases it, after which changes to them no longer
// reach the picture; a resize keeps what was held.
TEST(DisplayPicture, AHeldPictureIsCopiedWhenReleasedOrResized) {
  TDisplayOptions options;
  options.clientWidth = 3;
  options.clientHeight = 2;
  auto display = CreateHeadlessDisplay(options);
  TPixelBuffer frame{4, 2, std::vector<uint32_t>(8, 0x010203)};
  display->ShowPicture(frame.View());
  frame.pixels[1] = 0x0A0B0C;  // (1, 0), before anything asked for the picture
  display->ReleasePicture();
  frame.pixels[1] = 0x111111;
  frame.pixels[4] = 0x222222;  // (0, 1)
  EXPECT_EQ(display->Picture().Pixel(1, 0), 0x0A0B0Cu);
  EXPECT_EQ(display->Picture().Pixel(0, 1), 0x010203u);

  display->ShowPicture(frame.View());
  display->SetClientSize(5, 3);
  frame.pixels.assign(8, 0);
  const TPixelBuffer& p = display->Picture();
  EXPECT_EQ(p.Pixel(1, 0), 0x111111u);
  EXPECT_EQ(p.Pixel(0, 1), 0x222222u);
  EXPECT_EQ(p.Pixel(3, 0), 0u);  // beyond the old area
  EXPECT_EQ(display->ShownCount(), 2);
}

TEST(DisplayPicture, ShowTakesWhatFitsAndResizingKeepsTheContents) {
  TDisplayOptions options;
  options.clientWidth = 4;
  options.clientHeight = 2;
  auto display = CreateHeadlessDisplay(options);
  // A picture larger than the client area: its top left part is shown.
  TPixelBuffer big{5, 3, std::vector<uint32_t>(15, 0x112233)};
  big.pixels[3] = 0x445566;  // (3, 0)
  display->ShowPicture(big.View());
  const TPixelBuffer& p = display->Picture();
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.Pixel(0, 0), 0x112233u);
  EXPECT_EQ(p.Pixel(3, 0), 0x445566u);
  EXPECT_EQ(p.Pixel(3, 1), 0x112233u);
  EXPECT_EQ(display->ShownCount(), 1);
  // A smaller one: the rest of the area keeps what it showed.
  TPixelBuffer small{1, 1, {0x778899}};
  display->ShowPicture(small.View());
  EXPECT_EQ(display->Picture().Pixel(0, 0), 0x778899u);
  EXPECT_EQ(display->Picture().Pixel(3, 0), 0x445566u);
  EXPECT_EQ(display->ShownCount(), 2);

  display->SetClientSize(6, 3);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{6, 3}));
  EXPECT_EQ(display->Picture().Pixel(0, 0), 0x778899u);
  EXPECT_EQ(display->Picture().Pixel(3, 1), 0x112233u);
  EXPECT_EQ(display->Picture().Pixel(5, 2), 0u);
  display->SetClientSize(0, -4);  // raised to the smallest window
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{1, 1}));
  display->SetClientSize(kMaxPictureSide, kMaxPictureSide);  // too many pixels: refused
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{1, 1}));
}

TEST(DisplayPicture, FullScreenFitsTheGameAndKeepsTheWindowForLater) {
  TDisplayOptions options;
  options.fullScreen = true;
  options.scale = 3;
  options.clientWidth = 640;
  options.clientHeight = 480;
  options.headlessDisplayWidth = 1920;
  options.headlessDisplayHeight = 1080;
  auto display = CreateHeadlessDisplay(options);
  // The game fits twice: the picture is the screen halved.
  EXPECT_EQ(display->Fit().scale, 2);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{960, 540}));
  EXPECT_EQ(display->DisplaySize(), (TDisplayPoint{960, 540}));
  EXPECT_EQ(display->WindowPixels(), (TDisplayPoint{1920, 1080}));
  EXPECT_EQ(display->WindowPosition(), (TDisplayPoint{0, 0}));
  EXPECT_EQ(display->WindowToPicture(1919, 1079), (TDisplayPoint{959, 539}));
  // Size and position asked for now are the window's, for later.
  display->SetClientSize(300, 200);
  display->SetWindowPosition(5, 6);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{960, 540}));
  EXPECT_EQ(display->WindowPosition(), (TDisplayPoint{0, 0}));
  // A smaller game: a larger scale and a smaller picture; one larger than
  // the screen is shrunk onto it.
  display->FitGame(320, 240);
  EXPECT_EQ(display->Fit().scale, 4);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{480, 270}));
  display->FitGame(3840, 1080);
  EXPECT_EQ(display->Fit().scale, 0);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{3840, 1080}));
  EXPECT_EQ(display->PictureArea(), (TDisplayArea{0, 270, 1920, 540}));
  EXPECT_EQ(display->WindowToPicture(960, 539), (TDisplayPoint{1920, 538}));
  EXPECT_EQ(display->WindowToPicture(960, 100).y, -340);

  // Leaving: the window at its own scale and place, the game's size.
  display->FitGame(320, 240);
  display->SetFullScreen(false);
  EXPECT_FALSE(display->FullScreen());
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{320, 240}));
  EXPECT_EQ(display->Scale(), 3);
  EXPECT_EQ(display->WindowPosition(), (TDisplayPoint{5, 6}));
  EXPECT_EQ(display->DisplaySize(), (TDisplayPoint{1920, 1080}));
  display->SetBands(20, 10);
  EXPECT_EQ(display->WindowPixels(), (TDisplayPoint{960, 750}));
  EXPECT_EQ(display->WindowToPicture(5, 21), (TDisplayPoint{1, 0}));
  EXPECT_EQ(display->PictureToWindow(1, 0), (TDisplayPoint{3, 20}));
  // And back: the window's picture is the game.
  display->SetScale(2);  // kept for the window
  display->SetFullScreen(true);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{480, 270}));
  EXPECT_EQ(display->Scale(), 2);
}

TEST(DisplayWindow, OpensOnTheWindowlessDriverAndShowsItsPicture) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  TDisplayOptions options;
  options.clientWidth = 40;
  options.clientHeight = 30;
  auto display = CreateWindowDisplay(options, error);
  unsetenv("SDL_VIDEODRIVER");
  if (!display) GTEST_SKIP() << "no window on this machine: " << error;
  EXPECT_FALSE(display->Headless());
  display->SetTitle("タイトル");
  TPixelBuffer grey{40, 30, std::vector<uint32_t>(40 * 30, 0x808080)};
  display->ShowPicture(grey.View());
  EXPECT_EQ(display->Picture().Pixel(39, 29), 0x808080u);
  display->SetClientSize(50, 20);
  display->Show();
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{50, 20}));
  TRecorder recorder;
  display->Inject({K::kKeyDown, 0, 0, 0, 0, 'Q'});
  display->DispatchEvents(recorder);
  EXPECT_TRUE(display->KeyDown('Q'));
}

}  // namespace
}  // namespace lumov
