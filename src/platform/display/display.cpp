/*
 * Holds the window state that display backends share and works out sizes, scale, input state and
 * pixel contents from it. Setters store what was asked for, then FitScale derives a window's scale
 * and Refit derives the full-screen picture; PictureArea turns the result into the rectangle that
 * position mapping uses. Events pass through Track, which updates the cursor, buttons and key
 * tables before the handler sees them. picture_ keeps the dimensions of clientSize_ throughout, so
 * the size changes only through ResizePicture once the constructor has run. A shown picture may be
 * borrowed in held_, and then picture_ is stale until ReleasePicture copies it in.
 */
#include "platform/display/display.h"

#include <algorithm>
#include <utility>

#include "platform/display/virtual_keys.h"

namespace lumov {
namespace {

// Bounds one side only. Two sides in range can still multiply to more than kMaxPicturePixels, so
// FitGame, SetClientSize and ResizePicture check the product as well.
int32_t ClampSide(int32_t n) {
  return std::clamp(n, 1, kMaxPictureSide);
}

// The top left part of from that fits into to.
void CopyOverlap(TPixelBuffer& to, TPixelView from) {
  const int32_t width = std::min(to.width, from.width);
  const int32_t height = std::min(to.height, from.height);
  if (width <= 0 || from.pixels == nullptr) return;
  for (int32_t y = 0; y < height; ++y) {
    // The two buffers may have different row lengths, so each row start is computed from its own
    // buffer's width, not from the overlap.
    std::copy_n(from.Row(y), width, to.pixels.data() + static_cast<size_t>(y) * to.width);
  }
}

// A button outside the three known ones gives 0, which setKey in Track ignores.
int32_t ButtonKey(uint32_t button) {
  switch (button) {
    case kMouseLeft:
      return kVkLButton;
    case kMouseRight:
      return kVkRButton;
    case kMouseMiddle:
      return kVkMButton;
    default:
      return 0;
  }
}

// Headless answering true makes FittingScale return the wanted scale uncapped, so the pretended
// screen size matters for the full-screen fit but not for the window's scale.
class THeadlessDisplay final : public TDisplay {
 public:
  THeadlessDisplay(const TDisplayOptions& options)
      : TDisplay(options, {ClampSide(options.headlessDisplayWidth),
                           ClampSide(options.headlessDisplayHeight)}) {}
  bool Headless() const override { return true; }
};

}  // namespace

// Members are initialised in declaration order, so wantedScale_ can read scale_ and windowedSize_
// can read gameSize_; keep that order in the class. The scale is only clamped to 1 to 8 here:
// FittingScale calls Headless, which is still pure virtual while this constructor runs.
TDisplay::TDisplay(const TDisplayOptions& options, TDisplayPoint screenSize)
    : title_(options.title),
      position_{options.left, options.top},
      screenSize_{ClampSide(screenSize.x), ClampSide(screenSize.y)},
      fullScreen_(options.fullScreen),
      scale_(std::clamp(options.scale, 1, 8)),
      wantedScale_(scale_),
      gameSize_{ClampSide(options.clientWidth), ClampSide(options.clientHeight)},
      windowedSize_(gameSize_),
      windowedPosition_{options.left, options.top} {
  fit_ = FitToScreen(screenSize_, gameSize_);
  if (fullScreen_) {
    position_ = {0, 0};
    clientSize_ = fit_.picture;
  } else {
    clientSize_ = gameSize_;
  }
  picture_.width = clientSize_.x;
  picture_.height = clientSize_.y;
  picture_.pixels.assign(static_cast<size_t>(clientSize_.x) * clientSize_.y, 0);
}

TDisplay::~TDisplay() = default;

// Room the window system takes around a window (its title bar and frame,
// a desktop's panels).
constexpr int32_t kWindowFrame = 64;

void TDisplay::SetScale(int32_t scale) {
  wantedScale_ = std::clamp(scale, 1, 8);
  // Asked for, the window takes exactly the picture at its scale again.
  sizedWindow_ = {};
  // With sizedWindow_ empty, FitScale goes by wantedScale_; a size left there would decide the
  // scale instead.
  FitScale();
}

// Tries scales downwards from the wanted one and answers 1 without testing it. For a 640x480
// picture without bands on a 1920x1080 screen, wanted 3 fails on height (1440 + 64), and 2 fits
// (1280 across, 960 + 64 = 1024 down).
int32_t TDisplay::FittingScale(int32_t wanted) const {
  wanted = std::clamp(wanted, 1, 8);
  if (Headless()) return wanted;
  for (int32_t s = wanted; s > 1; --s) {
    if (clientSize_.x * s <= screenSize_.x &&
        clientSize_.y * s + topBand_ + bottomBand_ + kWindowFrame <= screenSize_.y) {
      return s;
    }
  }
  return 1;
}

int32_t TDisplay::TakeCappedScale() {
  return std::exchange(cappedScale_, 0);
}

void TDisplay::WindowSized(TDisplayPoint size) {
  if (fullScreen_ || !scaleFollowsWindow_ || size.x < 1 || size.y < 1) return;
  // A window not yet sized by hand that reports exactly the size it should have stays unsized, so
  // wantedScale_ goes on deciding its scale. Once a hand size is recorded, even a matching report
  // is kept as one.
  sizedWindow_ = size == WindowPixels() && sizedWindow_ == TDisplayPoint{} ? TDisplayPoint{} : size;
  FitScale();
}

void TDisplay::FitScale() {
  if (sizedWindow_ != TDisplayPoint{}) {
    // The largest whole scale at which the picture fits the client area.
    int32_t across = sizedWindow_.x / std::max(clientSize_.x, 1);
    // The bands are not scaled, so they come off the height before dividing. A 1700x1000 window
    // without bands around an 800x600 picture gives 2 across and 1 down, hence scale 1; a window
    // smaller than the picture gives 0, which the clamp raises to 1.
    int32_t down = (sizedWindow_.y - topBand_ - bottomBand_) / std::max(clientSize_.y, 1);
    scale_ = std::clamp(std::min(across, down), 1, 8);
    return;
  }
  int32_t fitting = FittingScale(wantedScale_);
  // Recorded only when the cap also changes the current scale, so refitting at the same capped
  // scale does not raise the warning again.
  if (fitting < wantedScale_ && fitting != scale_) cappedScale_ = wantedScale_;
  scale_ = fitting;
}

void TDisplay::SetFullScreen(bool on) {
  if (on == fullScreen_) return;
  if (on) {
    // Position and size must be saved before Refit, which overwrites clientSize_ with the
    // full-screen picture's size.
    windowedPosition_ = position_;
    windowedSize_ = gameSize_ = clientSize_;
    fullScreen_ = true;
    position_ = {0, 0};
    Refit();
  } else {
    fullScreen_ = false;
    position_ = windowedPosition_;
    // The picture gets its size back before FitScale runs, because the fitting scale is computed
    // from clientSize_. Any size set by hand before full screen is dropped.
    ResizePicture(windowedSize_.x, windowedSize_.y);
    sizedWindow_ = {};
    FitScale();
  }
}

void TDisplay::FitGame(int32_t width, int32_t height) {
  TDisplayPoint size{ClampSide(width), ClampSide(height)};
  if (int64_t{size.x} * size.y > kMaxPicturePixels) return;
  // Stored before the equality test: SetClientSize may have changed windowedSize_ during full
  // screen while gameSize_ stayed the same.
  windowedSize_ = size;
  if (size == gameSize_) return;
  gameSize_ = size;
  if (fullScreen_) Refit();
}

void TDisplay::SetScreenSize(TDisplayPoint size) {
  size = {ClampSide(size.x), ClampSide(size.y)};
  if (size == screenSize_) return;
  screenSize_ = size;
  if (fullScreen_) Refit();
}

void TDisplay::Refit() {
  fit_ = FitToScreen(screenSize_, gameSize_);
  ResizePicture(fit_.picture.x, fit_.picture.y);
}

TDisplayArea TDisplay::PictureArea() const {
  if (fullScreen_) return fit_.onScreen;
  const int32_t width = clientSize_.x * scale_, height = clientSize_.y * scale_;
  if (sizedWindow_ == TDisplayPoint{}) return {0, topBand_, width, height};
  // Centred between the bands of a window sized by hand.
  const int32_t room = sizedWindow_.y - topBand_ - bottomBand_;
  // A 1000x700 window with a top band of 20 and an 800x600 picture at scale 1 puts the picture at
  // x = 100 and y = 20 + (680 - 600) / 2 = 60. The lower bound of 0 applies when the window is
  // smaller than the picture, which then starts at the left edge and right below the top band.
  return {std::max(0, (sizedWindow_.x - width) / 2), topBand_ + std::max(0, (room - height) / 2),
          width, height};
}

TDisplayPoint TDisplay::WindowPixels() const {
  if (fullScreen_) return screenSize_;
  if (sizedWindow_ != TDisplayPoint{}) return sizedWindow_;
  return {clientSize_.x * scale_, clientSize_.y * scale_ + topBand_ + bottomBand_};
}

TDisplayPoint TDisplay::WindowToPicture(int32_t x, int32_t y) const {
  return AreaToPicture(PictureArea(), clientSize_, x, y);
}

TDisplayPoint TDisplay::PictureToWindow(int32_t x, int32_t y) const {
  return PictureToArea(PictureArea(), clientSize_, x, y);
}

void TDisplay::SetTitle(std::string_view utf8) {
  title_ = std::string(utf8);
}

void TDisplay::SetClientSize(int32_t width, int32_t height) {
  width = ClampSide(width);
  height = ClampSide(height);
  int64_t pixels = int64_t{width} * height;
  if (pixels > kMaxPicturePixels) return;
  if (fullScreen_) {
    windowedSize_ = {width, height};
    return;
  }
  ResizePicture(width, height);
  FitScale();
}

void TDisplay::SetWindowPosition(int32_t left, int32_t top) {
  if (fullScreen_) {
    windowedPosition_ = {left, top};
  } else {
    position_ = {left, top};
  }
}

void TDisplay::SetBands(int32_t top, int32_t bottom) {
  topBand_ = std::clamp(top, 0, 4096);
  bottomBand_ = std::clamp(bottom, 0, 4096);
  // In full screen the bands are only stored; the FitScale call on leaving takes them into
  // account.
  if (!fullScreen_) FitScale();
}

void TDisplay::MoveCursor(int32_t x, int32_t y) {
  cursor_ = {x, y};
}

void TDisplay::ResizePicture(int32_t width, int32_t height) {
  if (width == clientSize_.x && height == clientSize_.y) return;
  if (int64_t{width} * height > kMaxPicturePixels) return;
  // Held pixels must reach the old buffer first, since the overlap is copied from picture_. This
  // also empties held_, whose view might be too small for the new size. Newly exposed pixels are
  // 0.
  ReleasePicture();
  TPixelBuffer fresh;
  fresh.width = width;
  fresh.height = height;
  fresh.pixels.assign(static_cast<size_t>(width) * height, 0);
  CopyOverlap(fresh, picture_.View());
  picture_ = std::move(fresh);
  clientSize_ = {width, height};
}

const TPixelBuffer& TDisplay::Picture() const {
  ReleasePicture();
  return picture_;
}

void TDisplay::ReleasePicture() const {
  if (!held_.pixels) return;
  CopyOverlap(picture_, held_);
  // Cleared after the copy, so the caller's pixels are not read again and a second call does
  // nothing.
  held_ = {};
}

void TDisplay::ShowPicture(TPixelView picture) {
  // Only a picture covering the whole area may be held, as it replaces everything and the earlier
  // held view can be dropped uncopied. A smaller one leaves part of the old contents visible, so
  // the earlier held pixels are read once more here and must still exist. A null picture copies
  // nothing, but Show still runs.
  if (picture.pixels && picture.width >= clientSize_.x && picture.height >= clientSize_.y) {
    held_ = picture;
  } else {
    ReleasePicture();
    CopyOverlap(picture_, picture);
  }
  Show();
}

// A key of keys, where Shift, Control and Alt are held when either side is.
bool TDisplay::HeldIn(const std::array<bool, 256>& keys, int32_t virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return false;
  auto down = [&keys](int32_t k) { return keys[static_cast<size_t>(k)]; };
  switch (virtualKey) {
    case kVkShift:
      return down(kVkShift) || down(kVkLShift) || down(kVkRShift);
    case kVkControl:
      return down(kVkControl) || down(kVkLControl) || down(kVkRControl);
    case kVkMenu:
      return down(kVkMenu) || down(kVkLMenu) || down(kVkRMenu);
    default:
      return down(virtualKey);
  }
}

bool TDisplay::KeyDown(int32_t virtualKey) const {
  return HeldIn(keys_, virtualKey);
}

bool TDisplay::PollKey(int32_t virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return false;
  auto latched = [this](int32_t k) {
    bool was = pressedSincePoll_[static_cast<size_t>(k)];
    pressedSincePoll_[static_cast<size_t>(k)] = false;
    return was;
  };
  // Both sides of a modifier are polled (and their latches cleared) even
  // when the first already answers.
  auto either = [&](int32_t left, int32_t right) {
    const bool l = latched(left);
    const bool r = latched(right);
    return l || r;
  };
  bool tapped = latched(virtualKey);
  switch (virtualKey) {
    case kVkShift:
      // either stands on the left of || so that it runs even when tapped is already true; the
      // other way round the side keys' latches would survive and report a second press.
      tapped = either(kVkLShift, kVkRShift) || tapped;
      break;
    case kVkControl:
      tapped = either(kVkLControl, kVkRControl) || tapped;
      break;
    case kVkMenu:
      tapped = either(kVkLMenu, kVkRMenu) || tapped;
      break;
    default:
      break;
  }
  // While another window has the focus (and the project reads keys then),
  // a key reads as the keyboard's last events left it.
  if (!active_) return KeyboardDown(virtualKey) || tapped;
  return KeyDown(virtualKey) || tapped;
}

bool TDisplay::KeyboardDown(int32_t virtualKey) const {
  return HeldIn(keyboard_, virtualKey);
}

void TDisplay::Track(TDisplayEvent& event) {
  auto setKey = [this](int32_t k, bool on) {
    if (k <= 0 || k >= 256) return;
    keys_[static_cast<size_t>(k)] = on;
    // Releasing a key leaves the latch set, so a press and release between two polls makes the
    // first PollKey answer true and the next false.
    if (on) pressedSincePoll_[static_cast<size_t>(k)] = true;
  };
  switch (event.kind) {
    case TDisplayEventKind::kMouseMove:
    case TDisplayEventKind::kMouseWheel:
      if (event.kind == TDisplayEventKind::kMouseMove) cursor_ = {event.x, event.y};
      break;
    case TDisplayEventKind::kMouseDown:
      cursor_ = {event.x, event.y};
      buttons_ |= event.button;
      setKey(ButtonKey(event.button), true);
      break;
    case TDisplayEventKind::kMouseUp:
      cursor_ = {event.x, event.y};
      buttons_ &= ~event.button;
      setKey(ButtonKey(event.button), false);
      break;
    case TDisplayEventKind::kKeyDown:
      setKey(event.key, true);
      if (event.key > 0 && event.key < 256) keyboard_[static_cast<size_t>(event.key)] = true;
      break;
    case TDisplayEventKind::kKeyUp:
      setKey(event.key, false);
      if (event.key > 0 && event.key < 256) keyboard_[static_cast<size_t>(event.key)] = false;
      break;
    case TDisplayEventKind::kActivate:
      active_ = true;
      // A key held across the focus change is held again.
      for (int32_t k = 1; k < 256; ++k) {
        // Written directly, not through setKey, so regaining focus does not count as a new press.
        // Mouse buttons are not in keyboard_ and stay released until pressed again.
        if (keyboard_[static_cast<size_t>(k)]) keys_[static_cast<size_t>(k)] = true;
      }
      break;
    case TDisplayEventKind::kDeactivate:
      // Keys released while another window has the focus are never reported:
      // while inactive nothing is held. The keyboard's own state is kept and
      // held again on activation (a window reads the platform's keys then).
      active_ = false;
      keys_.fill(false);
      pressedSincePoll_.fill(false);
      buttons_ = 0;
      break;
    case TDisplayEventKind::kMoved:
      if (!fullScreen_) position_ = {event.x, event.y};
      break;
    case TDisplayEventKind::kResized:
      if (!fullScreen_) ResizePicture(ClampSide(event.x), ClampSide(event.y));
      break;
    case TDisplayEventKind::kExposed:
    case TDisplayEventKind::kClose:
    case TDisplayEventKind::kTextInput:
      break;
  }
  // Filled in after the switch, so a press includes its own button and a release does not: with
  // left held, pressing right gives 1 | 2 = 3, and releasing left then gives 2.
  event.buttons = buttons_;
}

void TDisplay::DispatchInjected(TDisplayEventHandler& handler) {
  // Handlers may inject more; those wait for the next dispatch.
  size_t count = injected_.size();
  // The empty test covers a handler that dispatches again from inside and drains the queue before
  // count is reached.
  for (size_t i = 0; i < count && !injected_.empty(); ++i) {
    // Copied and removed before the handler runs, as the handler may change the queue.
    TDisplayEvent event = injected_.front();
    injected_.pop_front();
    // The setters run before Track because Track ignores moves and sizes in full screen, while the
    // setters keep them for the window given back. In a window, Track then finds the new values
    // already in place.
    if (event.kind == TDisplayEventKind::kMoved) SetWindowPosition(event.x, event.y);
    if (event.kind == TDisplayEventKind::kResized) SetClientSize(event.x, event.y);
    // A scripted move moves the pointer itself, so that a script that reads
    // the pointer (MouseManager) sees it, in a window as headless.
    if (event.kind == TDisplayEventKind::kMouseMove) MoveCursor(event.x, event.y);
    Track(event);
    handler.OnDisplayEvent(event);
  }
}

void TDisplay::DispatchEvents(TDisplayEventHandler& handler) {
  DispatchInjected(handler);
}

std::unique_ptr<TDisplay> CreateHeadlessDisplay(const TDisplayOptions& options) {
  return std::make_unique<THeadlessDisplay>(options);
}

}  // namespace lumov
