/*
 * Connects the display's window to the scripts: window size, position and mouse events become
 * script globals and script calls, and script requests for size, position or drawing mode go back
 * to the display. It keeps cached copies of the game screen size and window position, which hold
 * the game's size while full screen replaces the client area. Mouse handlers first map a display
 * position to a game position, then update the button state, then run short script snippets. A
 * press stores the object it hit in $_tmp_cur_select, and the later release acts on that global,
 * so the two handlers depend on each other.
 */
#include "host/main_window.h"

#include <algorithm>
#include <cstdlib>

#include "frontend/snippet_eval.h"
#include "host/frame_loop.h"
#include "host/host_globals.h"
#include "platform/core/clock.h"
#include "render/canvas.h"
#include "resources/tree/resource.h"
#include "runtime/vm/object.h"

namespace lumov {
namespace {

TMainWindow* mainWindow = nullptr;

int32_t ButtonValue(uint32_t buttons, uint32_t button) {
  return (buttons & button) ? 1 : 0;
}

// Builds the argument text of a script mouse call, for example "12,34,1,0" for a left press at 12,
// 34.
std::string PositionArguments(int32_t x, int32_t y, int32_t l, int32_t r) {
  return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(l) + "," +
         std::to_string(r);
}

}  // namespace

TMainWindow* MainWindow() {
  return mainWindow;
}
void SetMainWindow(TMainWindow* window) {
  mainWindow = window;
}

TMainWindow::TMainWindow(TDisplay& display, TFrameLoop* frameLoop)
    : display_(display), frameLoop_(frameLoop) {
  SetHostDrawingFrame(true);
  TDisplayPoint p = display_.WindowPosition();
  windowX_ = p.x;
  windowY_ = p.y;
  // Passes the default of sizeFollowsWindow_ on to the display, so that both start from the same
  // rule.
  SetSizeFollowsWindow(sizeFollowsWindow_);
}

TMainWindow::~TMainWindow() {
  // The display may still hold the frame or the picture shown last.
  display_.ReleasePicture();
  // Another window may have been registered meanwhile; its pointer must stay.
  if (mainWindow == this) mainWindow = nullptr;
}

TRect TMainWindow::ClientRect() const {
  // In full-screen mode the game screen is the cached screen size, centred
  // on the display.
  if (display_.FullScreen()) return {0, 0, screenWidth_, screenHeight_};
  return {0, 0, display_.ClientSize().x, GameHeight()};
}

void TMainWindow::CreateFrameSurface() {
  TDisplayPoint size = display_.FullScreen() ? display_.DisplaySize() : display_.ClientSize();
  int32_t extra = display_.FullScreen() ? 50 : 0;
  // The display may still refer to the old surface, which the assignment below destroys.
  display_.ReleasePicture();
  offscreen_ = TSurface::Create(size.x + extra, size.y + extra);
}

// Enlarges the frame surface when the game area has outgrown it, and never shrinks it. Each side
// that grows gets 50 spare pixels, so that small resizes need no new surface: an 800 x 600 surface
// and a 1000 x 500 game give 1050 x 600. If the larger surface cannot be created, the old one
// stays in use.
void TMainWindow::GrowFrameSurface() {
  if (!offscreen_) return;
  TRect game = ClientRect();
  if (offscreen_->Width() >= game.right && offscreen_->Height() >= game.bottom) return;
  int32_t width = std::max(offscreen_->Width(), game.right + 50);
  int32_t height = std::max(offscreen_->Height(), game.bottom + 50);
  if (auto bigger = TSurface::Create(width, height)) {
    display_.ReleasePicture();
    offscreen_ = std::move(bigger);
  }
}

void TMainWindow::PaintWhite() {
  TSurface& picture = ClientPicture();
  FillRect(picture, picture.Bounds(), 0xFFFFFF);
  if (offscreen_) FillRect(*offscreen_, offscreen_->Bounds(), 0xFFFFFF);
  display_.ShowPicture(picture.View());
}

void TMainWindow::Paint() {
  if (!HostState().booting && !HostState().booted) return;
  HostState().drawingSuspended = false;
  // A seamless load keeps the old picture on the window, but this counts only once boot has
  // finished.
  if (!(HostState().booted && GlobalTrue("$_seamLessLoad"))) DrawAll();
}

void TMainWindow::ApplyCaption(const std::string& kernelText) {
  caption_ = kernelText.empty() ? std::string("Lumov System") : kernelText;
}

void TMainWindow::PublishWindowGlobals() {
  TDisplayPoint p = display_.WindowPosition();
  windowX_ = p.x;
  windowY_ = p.y;
  SetGlobalInt("$windowX", windowX_);
  SetGlobalInt("$windowY", windowY_);
  SetGlobalInt("$fullScreen", display_.FullScreen() ? 1 : 0);
}

void TMainWindow::SetFullScreen(bool on) {
  if (on == display_.FullScreen()) return;
  if (on) {
    // The window's picture is the game screen.
    TDisplayPoint game = display_.ClientSize();
    // Taken before the switch: in full screen ClientRect and ToGame work from these cached values,
    // not from the client size.
    screenWidth_ = game.x;
    screenHeight_ = game.y;
  }
  display_.FitGame(screenWidth_, screenHeight_);
  display_.SetFullScreen(on);
  // A press noted in the bands belongs to the mode being left; kept, it would swallow a later
  // release.
  bandPresses_ = 0;
  SetDrawMode(drawMethod_);  // the view is hidden in full screen
  // Must come after the display has left full screen, because Resize returns at once in that mode.
  if (!on) Resize(false);
  if (HostState().booted) PublishWindowGlobals();
  DrawAll();
}

// Brings window and script globals into step, in one of two directions. When the size follows the
// window, the client size is written to $screenWidth and $screenHeight; otherwise those globals
// set the client size. Events that arrive before boot has finished are ignored.
void TMainWindow::Resize(bool fromEvent) {
  if (resizing_ || (!HostState().booted && fromEvent) || display_.FullScreen()) return;
  if (sizeFollowsWindow_) {
    screenWidth_ = display_.ClientSize().x;
    screenHeight_ = GameHeight();
    SetGlobalInt("$screenWidth", screenWidth_);
    SetGlobalInt("$screenHeight", screenHeight_);
  } else {
    // Setting the client size can report a resize that leads back here; the flag stops that nested
    // call.
    resizing_ = true;
    int32_t width = GlobalInt("$screenWidth");
    int32_t height = GlobalInt("$screenHeight");
    // A global that holds no usable size leaves the window as it is.
    if (width > 0 && height > 0) {
      display_.SetClientSize(width, height);
      screenWidth_ = width;
      screenHeight_ = height;
    }
    resizing_ = false;
  }
  GrowFrameSurface();
  if (HostState().designMode && viewVisible_) DrawAll();
}

// The window can always be sized by hand: the game's screen follows it, or
// keeps its size and is shown at the largest whole scale that fits.
void TMainWindow::SetSizeFollowsWindow(bool on) {
  sizeFollowsWindow_ = on;
  display_.SetResizable(true);
  display_.SetScaleFollowsWindow(!on);
}

void TMainWindow::Moved(int32_t left, int32_t top) {
  windowX_ = left;
  windowY_ = top;
  if (HostState().booted) {
    SetGlobalInt("$windowX", left);
    SetGlobalInt("$windowY", top);
  }
}

void TMainWindow::Timer() {
  if (HostState().stopped) DrawAll();
}

void TMainWindow::RunSnippet(const std::string& source) {
  if (RootResource()) Evaluate(source);
}

void TMainWindow::DesignStep() {
  if (frameLoop_) frameLoop_->DesignStep();
}

bool TMainWindow::ToGame(int32_t& x, int32_t& y) const {
  if (!display_.FullScreen()) return true;
  x -= offX_;
  y -= offY_;
  // The lower limit of 0 keeps the range valid for std::clamp even when a screen side is 0.
  const int32_t right = std::max(screenWidth_ - 1, 0), bottom = std::max(screenHeight_ - 1, 0);
  // With an offset of 240 and a screen 800 wide, display x 200 becomes -40: outside, and moved to
  // 0.
  bool inside = x >= 0 && y >= 0 && x <= right && y <= bottom;
  x = std::clamp(x, 0, right);
  y = std::clamp(y, 0, bottom);
  return inside;
}

void TMainWindow::MouseDown(int32_t x, int32_t y, uint32_t pressed, uint32_t buttons) {
  // A press in the bands around a full-screen game is not the game's, nor
  // is the release that ends it.
  if (!ToGame(x, y)) {
    bandPresses_ |= pressed;
    return;
  }
  // A press inside the game takes the button back, so its release will be delivered.
  bandPresses_ &= ~pressed;
  leftHeld_ = buttons & kMouseLeft;
  rightHeld_ = buttons & kMouseRight;
  if (rightHeld_) {
    pressX_ = x;
    pressY_ = y;
    rightPressed_ = true;
  }
  std::string args =
      PositionArguments(x, y, ButtonValue(buttons, kMouseLeft), ButtonValue(buttons, kMouseRight));
  std::vector<TSpriteOwner> owners = DrawList().HitTest({x, y, x + 1, y + 1}, FrameSurface());
  if (owners.empty()) {
    RunSnippet("$_tmp_cur_select=0;if ($_mouse_event) $_mouse_event.onDown (" + args + ");");
  } else {
    for (TSpriteOwner owner : owners) {
      // An earlier handler may have freed a later owner.
      TfObject* object = ValidatedObject(owner);
      // Looked up again for each owner, since the handler just run may have changed the globals.
      // The selection is left at the last owner handled, for MouseUp to use.
      TValue* cell = GlobalCell("$_tmp_cur_select");
      if (!object || !cell) continue;
      SetObject(*cell, object);
      RunSnippet("$_tmp_cur_select.mouseDown(" + args + ");");
    }
  }
  if (HostState().designMode) DesignStep();
}

void TMainWindow::MouseMove(int32_t rawX, int32_t rawY, uint32_t buttons) {
  if (HostState().stopped || !HostState().booted) return;
  ToGame(rawX, rawY);
  uint32_t now = ClockMilliseconds();
  // After more than a second without a move, the old position is no longer used as the start of a
  // drag. The unsigned difference stays right when the millisecond count wraps.
  if (now - lastMoveTime_ > 1000) {
    lastX_ = rawX;
    lastY_ = rawY;
  }
  int32_t x = rawX, y = rawY;
  if (HostState().designMode) {
    // Design mode snaps to a grid of 8 pixels: 13 becomes 8, and so does 15, so moves within one
    // cell cause no design step.
    x &= ~7;
    y &= ~7;
    SetGlobalInt("$mouseX", x);
    SetGlobalInt("$mouseY", y);
  }
  leftHeld_ = buttons & kMouseLeft;
  rightHeld_ = buttons & kMouseRight;
  if (!leftHeld_ && !rightHeld_) {
    pressX_ = rawX;
    pressY_ = rawY;
    rightPressed_ = false;
  } else {
    // Moves the press point out of reach: for a release at coordinates of 0 or more, the distance
    // in MouseUp is then at least 20, over its limit of 8, so a drag opens no menu.
    pressX_ = pressY_ = -10;
    if (x != lastX_ || y != lastY_) {
      if (!HostState().designMode) {
        SetGlobalInt("$mouseX", x);
        SetGlobalInt("$mouseY", y);
      }
      SetGlobalInt("$mouseSX", lastX_);
      SetGlobalInt("$mouseSY", lastY_);
      SetGlobalInt("$leftButton", leftHeld_ ? 1 : 0);
      SetGlobalInt("$rightButton", rightHeld_ ? 1 : 0);
      if (HostState().designMode) {
        DesignStep();
        DesignStep();
      } else if (frameLoop_) {
        // A drag gives the game a frame at once when one is due.
        frameLoop_->IdleFrame();
      }
    }
  }
  lastX_ = x;
  lastY_ = y;
  lastMoveTime_ = now;
}

void TMainWindow::MouseUp(int32_t x, int32_t y, uint32_t released, uint32_t /*buttons*/) {
  // Where the button went up does not matter: the release goes to the object
  // the press selected.
  if (HostState().booting) return;
  // The press began in the full-screen bands and never reached the scripts, so its release is
  // dropped too.
  if (released & bandPresses_) {
    bandPresses_ &= ~released;
    return;
  }
  if (released & kMouseLeft) leftHeld_ = false;
  if (released & kMouseRight) {
    rightHeld_ = false;
    // A right click that did not wander opens the design-mode pop-up menu.
    ToGame(x, y);
    bool near = std::abs(x - pressX_) + std::abs(y - pressY_) <= 8;
    if ((!rightPressed_ || near) && HostState().designMode && popupMenu_) popupMenu_(x, y);
  }
  rightPressed_ = false;
  RunSnippet("if ($_tmp_cur_select) $_tmp_cur_select.inspect();");
  if (HostState().designMode) DesignStep();
}

void TMainWindow::SetSize(int32_t width, int32_t height, bool resizable) {
  // Set before the early return, so that the rule changes even when the size does not.
  SetSizeFollowsWindow(resizable);
  TDisplayPoint client = display_.ClientSize();
  int32_t w = client.x != width ? width : client.x;
  int32_t h = GameHeight() != height ? height : GameHeight();
  if (w == client.x && h == GameHeight()) return;
  display_.SetClientSize(w, h);
  // The window system reports the new size as a resize event.
  Resize(true);
}

void TMainWindow::SetPos(int32_t x, int32_t y) {
  TDisplayPoint p = display_.WindowPosition();
  if (p.x == x && p.y == y) return;
  display_.SetWindowPosition(p.x != x ? x : p.x, p.y != y ? y : p.y);
  // Read back rather than assumed, as the window system may place the window elsewhere.
  TDisplayPoint now = display_.WindowPosition();
  Moved(now.x, now.y);
}

void TMainWindow::SetDrawMode(int32_t mode) {
  if (mode < kDrawA || mode > kDrawC) return;
  drawMethod_ = static_cast<TDrawMethod>(mode);
  // Depends on the full-screen state as well, which is why SetFullScreen calls this again with the
  // unchanged method.
  viewVisible_ = !display_.FullScreen() && (drawMethod_ == kDrawA || drawMethod_ == kDrawC);
}

void TMainWindow::MoveCursor(int32_t x, int32_t y) {
  // The reverse of ToGame: game position to display position, without limiting it to the screen.
  if (display_.FullScreen()) {
    x += offX_;
    y += offY_;
  }
  display_.MoveCursor(x, y);
}

void TMainWindow::GameCursorPosition(int32_t* x, int32_t* y) {
  // While the pointer is held, the last reading is returned again, so scripts see a cursor at
  // rest.
  if (!pointerHeld_) {
    TDisplayPoint p = display_.CursorPosition();
    ToGame(p.x, p.y);
    seenCursorX_ = p.x;
    seenCursorY_ = p.y;
  }
  *x = seenCursorX_;
  *y = seenCursorY_;
}

void TMainWindow::RefreshMouseXY() {
  int32_t x = 0, y = 0;
  GameCursorPosition(&x, &y);
  SetGlobalInt("$mouseX", x);
  SetGlobalInt("$mouseY", y);
}

}  // namespace lumov
