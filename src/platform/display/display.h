// The game window as the kernel sees it: a title, a client area of a size, a
// picture (XRGB8888 pixels the size of the client area, or in full-screen
// mode of the whole display at the scale that fits the game) that Show puts
// on the screen, the mouse cursor, the window's events and the keyboard state
// by virtual-key code.
//
// Two backends share this interface: a real window (SDL2 window, renderer and
// streaming texture) and a headless one that has no window at all, keeps its
// picture for screenshots and receives events only through Inject. Both keep
// the same picture pixel for pixel.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/key_hold_counters.h"
#include "platform/core/pixel_buffer.h"
#include "platform/display/screen_fit.h"

struct ImDrawData;

namespace lumov {

// Mouse buttons, as a mask of those held.
inline constexpr uint32_t kMouseLeft = 1;
inline constexpr uint32_t kMouseRight = 2;
inline constexpr uint32_t kMouseMiddle = 4;

enum class TDisplayEventKind : uint8_t {
  kMouseMove,   // x, y: client position
  kMouseDown,   // x, y; button: the one pressed
  kMouseUp,     // x, y; button: the one released
  kMouseWheel,  // wheel: steps away from the user are positive
  kKeyDown,     // key: virtual-key code
  kKeyUp,
  kActivate,  // the window became the active one
  kDeactivate,
  kMoved,      // x, y: the window's new left and top
  kResized,    // x, y: the new client width and height
  kExposed,    // the window must be painted again
  kClose,      // the user asked to close the window
  kTextInput,  // text: UTF-8 characters typed (after the key events)
};

struct TDisplayEvent {
  TDisplayEventKind kind = TDisplayEventKind::kMouseMove;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t button = 0;
  uint32_t buttons = 0;  // mouse buttons held after the event (set on dispatch)
  int32_t key = 0;
  int32_t wheel = 0;
  char text[32] = {};  // kTextInput, NUL-terminated
  // Mouse events of a window: the position in the window's own pixels
  // (bands and scale included), which the menus and tool windows use.
  bool inWindow = false;
  int32_t windowX = 0;
  int32_t windowY = 0;
};

// Tool windows and menus drawn over the picture (the draw data of Dear
// ImGui's last frame). The window draws them on every present; a headless
// display never draws them.
class TDisplayOverlay {
 public:
  virtual ~TDisplayOverlay() = default;
  // nullptr: nothing to draw.
  virtual ImDrawData* DrawData() = 0;
};

class TDisplayEventHandler {
 public:
  virtual ~TDisplayEventHandler() = default;
  virtual void OnDisplayEvent(const TDisplayEvent& event) = 0;
};

struct TDisplayOptions {
  std::string title = "Lumov System";  // UTF-8
  int32_t clientWidth = 800;
  int32_t clientHeight = 600;
  int32_t left = 270;  // window position (outer left and top)
  int32_t top = 101;
  bool fullScreen = false;  // a borderless window over the whole display
  // The window shows every picture pixel as scale x scale screen pixels. Full
  // screen chooses its own scale (see FitGame) and keeps this one for the
  // window it gives back.
  int32_t scale = 1;
  // The display size a headless backend pretends to have.
  int32_t headlessDisplayWidth = 1024;
  int32_t headlessDisplayHeight = 768;
};

class TDisplay {
 public:
  virtual ~TDisplay();
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  virtual bool Headless() const = 0;

  // ---- The window ----
  virtual void SetTitle(std::string_view utf8);
  const std::string& Title() const { return title_; }
  // Sizes below 1 are raised to 1, sizes above the largest surface lowered.
  // In full-screen mode the client area stays the display: the size is kept
  // for the window that leaving full screen gives back.
  virtual void SetClientSize(int32_t width, int32_t height);
  // The picture's size.
  TDisplayPoint ClientSize() const { return clientSize_; }
  virtual void SetResizable(bool on) { resizable_ = on; }
  bool Resizable() const { return resizable_; }
  // In full-screen mode the position is kept for the window given back, and
  // the position answered is (0, 0).
  virtual void SetWindowPosition(int32_t left, int32_t top);
  TDisplayPoint WindowPosition() const { return position_; }
  // The screen the window is on (in full-screen mode, in picture pixels: the
  // picture itself).
  TDisplayPoint DisplaySize() const { return fullScreen_ ? fit_.picture : screenSize_; }
  // The screen in its own pixels.
  TDisplayPoint ScreenSize() const { return screenSize_; }
  // The window's own scale, screen pixels per picture pixel, 1 to 8. A
  // window keeps its picture size and grows or shrinks around it; in
  // full-screen mode the scale is only kept for the window given back.
  int32_t Scale() const { return scale_; }
  // A window's scale is at most the largest at which the window fits its
  // screen (see FittingScale); the scale asked for is kept and given again
  // when the picture or the bands allow it.
  virtual void SetScale(int32_t scale);
  // The largest scale, at most wanted, at which the picture, its bands and
  // the window's frame fit the screen (1 when none does). A headless display
  // has no screen to fit: wanted.
  int32_t FittingScale(int32_t wanted) const;
  // The scale asked for when the screen held only a smaller one, once (the
  // player warns about it); 0 when there is nothing to say.
  int32_t TakeCappedScale();

  // ---- A window sized by hand ----
  // On, a window made larger or smaller by hand (or maximised) keeps its
  // picture and shows it at the largest whole scale that fits the client
  // area, centred, black around it, as full screen does. Off, the picture
  // follows the window's size (the window's events say so).
  void SetScaleFollowsWindow(bool on) { scaleFollowsWindow_ = on; }
  bool ScaleFollowsWindow() const { return scaleFollowsWindow_; }
  // The window system gave the window this client size.
  void WindowSized(TDisplayPoint size);
  // The client size of a window sized by hand; {0, 0} when it takes the
  // picture at its scale exactly.
  TDisplayPoint SizedWindow() const { return sizedWindow_; }
  // Sizes the window as a person's hand does (headless: as if it had).
  virtual void ResizeWindow(TDisplayPoint size) { WindowSized(size); }

  // ---- Full screen ----
  bool FullScreen() const { return fullScreen_; }
  // Enters or leaves full screen while the window is open. Leaving gives the
  // window back at its own scale and position, with a picture of the game's
  // size (the last FitGame or SetClientSize, or the size the window had).
  virtual void SetFullScreen(bool on);
  // The size of the game screen the full-screen picture must hold: the
  // picture becomes the screen divided by the largest whole scale at which
  // the game fits, or the game's size, shrunk onto the screen, when it is
  // larger than the screen (see screen_fit.h).
  void FitGame(int32_t width, int32_t height);
  // How the full-screen picture lies on the screen.
  const TScreenFit& Fit() const { return fit_; }

  // ---- The window's own pixels ----
  // Where the picture lies in the window: below the top band at the
  // window's scale, or as the full-screen fit places it.
  TDisplayArea PictureArea() const;
  // The window's client area: the picture at its scale and the bands, or
  // the whole screen.
  TDisplayPoint WindowPixels() const;
  // A window position as a picture position (rounded towards the picture's
  // top left; also outside the picture, where it lies beyond its edges).
  TDisplayPoint WindowToPicture(int32_t x, int32_t y) const;
  TDisplayPoint PictureToWindow(int32_t x, int32_t y) const;

  // ---- The cursor ----
  virtual void ShowCursor(bool show) { cursorShown_ = show; }
  bool CursorShown() const { return cursorShown_; }
  // Moves the cursor to a position relative to the client origin.
  virtual void MoveCursor(int32_t x, int32_t y);
  // The cursor position relative to the client origin (it may lie outside).
  virtual TDisplayPoint CursorPosition() const { return cursor_; }

  // ---- The picture ----
  // What the window shows; its size follows the client area (the contents
  // are kept where they fit).
  const TPixelBuffer& Picture() const;
  // Takes a new picture (the part of it that fits the client area; the rest
  // of the area keeps what it showed), then Show. A picture that covers the
  // whole area is held, not copied: its pixels must stay as they are until
  // the next ShowPicture or ReleasePicture. The copy is taken only when
  // something asks for Picture (a screenshot, a recording, a resize).
  void ShowPicture(TPixelView picture);
  // The pixels given to the last ShowPicture are about to change or go: the
  // display takes its own copy of them now.
  void ReleasePicture() const;
  // Puts the picture on the screen. With an overlay installed the window
  // only takes the picture in, and the next Flush shows it.
  virtual void Show() { ++shownCount_; }
  int64_t ShownCount() const { return shownCount_; }

  // ---- Overlay and bands ----
  // The overlay is not owned; nullptr removes it. Its font atlas must be
  // built (the window makes a texture of it here).
  virtual void SetOverlay(TDisplayOverlay* overlay) { overlay_ = overlay; }
  TDisplayOverlay* Overlay() const { return overlay_; }
  // Puts the picture taken in by Show and the overlay on the screen; when
  // nothing changed since the last flush and not forced, does nothing.
  virtual void Flush(bool force) { (void)force; }
  // Bands of the window above and below the picture (a menu bar and a status
  // bar): the client area is the picture's size plus the bands, and event
  // positions are relative to the picture. Changing a band keeps the picture's
  // size: the window grows or shrinks.
  virtual void SetBands(int32_t top, int32_t bottom);
  int32_t TopBand() const { return topBand_; }
  int32_t BottomBand() const { return bottomBand_; }
  // Which renderer presents ("software", "opengl" ...; headless: "none").
  virtual std::string RendererName() const { return "none"; }

  // ---- Events ----
  // Queues an event as if the window system had sent it (scripted input);
  // it is dispatched after the window system's own pending events.
  void Inject(const TDisplayEvent& event) { injected_.push_back(event); }
  // Hands every pending event to the handler, updating the key, mouse and
  // activation state first.
  virtual void DispatchEvents(TDisplayEventHandler& handler);
  // Waits at most timeoutMs for an event of the window system; a headless
  // display returns at once.
  virtual void WaitForEvent(int32_t timeoutMs) { (void)timeoutMs; }

  // ---- Input state ----
  // Whether the key is held. kVkShift, kVkControl and kVkMenu are held when
  // either of their left and right keys is; kVkLButton etc. follow the mouse.
  bool KeyDown(int32_t virtualKey) const;
  // KeyDown for a script's poll: a key that went down since the last poll
  // counts as held once even when it is up again (a quick tap between two
  // frames is not lost). The poll takes the latch.
  bool PollKey(int32_t virtualKey);
  // The hold counter getkey reads: how many frames in a row the key's poll
  // (PollKey) found it down, counted once per frame unless everyPoll.
  int32_t KeyHold(int32_t virtualKey, bool everyPoll) {
    return holds_.Poll(virtualKey, everyPoll, [this](int32_t k) { return PollKey(k); });
  }
  // The scripts' next frame of key polls begins.
  void NewKeyFrame() { holds_.NewFrame(); }
  uint32_t MouseButtons() const { return buttons_; }
  bool Active() const { return active_; }

 protected:
  TDisplay(const TDisplayOptions& options, TDisplayPoint screenSize);
  // The picture follows a new client size (contents kept where they fit).
  void ResizePicture(int32_t width, int32_t height);
  // The screen's size as the window system reports it (a full-screen window
  // that turns out larger or smaller than the desktop); the fit follows it.
  void SetScreenSize(TDisplayPoint size);
  // The position the window had before full screen, or was given during it.
  TDisplayPoint WindowedPosition() const { return windowedPosition_; }
  // Updates the state from the event and completes its buttons field.
  void Track(TDisplayEvent& event);
  void DispatchInjected(TDisplayEventHandler& handler);
  void SetPositionState(TDisplayPoint p) { position_ = p; }
  // The picture's pixels without a copy: its top left ClientSize() part
  // (the rows may be longer, the view's width is their length).
  TPixelView ShownPixels() const { return held_.pixels ? held_ : picture_.View(); }
  void SetCursorState(TDisplayPoint p) { cursor_ = p; }

 private:
  void Refit();
  // KeyDown of the keyboard's own state (kept while inactive).
  bool KeyboardDown(int32_t virtualKey) const;
  // The scale again after the picture, the bands or the window changed.
  void FitScale();

  std::string title_;
  TDisplayPoint clientSize_;
  TDisplayPoint position_;
  TDisplayPoint screenSize_;  // the display in screen pixels
  TDisplayPoint cursor_;
  bool fullScreen_;
  bool resizable_ = true;
  bool cursorShown_ = true;
  bool active_ = true;
  uint32_t buttons_ = 0;
  static bool HeldIn(const std::array<bool, 256>& keys, int32_t virtualKey);
  std::array<bool, 256> keys_{};
  // The keys of the keyboard as their last events left them, kept while the
  // window is inactive (when keys_ lets go of them) and taken back into
  // keys_ when it is active again.
  std::array<bool, 256> keyboard_{};
  std::array<bool, 256> pressedSincePoll_{};
  TKeyHoldCounters holds_;
  // The picture; while a picture given to ShowPicture is held, its pixels
  // are those of held_ and picture_ is brought up to date on demand.
  mutable TPixelBuffer picture_;
  mutable TPixelView held_;
  int64_t shownCount_ = 0;
  std::deque<TDisplayEvent> injected_;
  TDisplayOverlay* overlay_ = nullptr;
  int32_t topBand_ = 0;
  int32_t bottomBand_ = 0;
  int32_t scale_ = 1;
  int32_t wantedScale_ = 1;  // the scale asked for, before the screen's cap
  int32_t cappedScale_ = 0;  // the one to warn about
  bool scaleFollowsWindow_ = true;
  // A window sized by hand: its client size ({0, 0}: the picture at its
  // scale and the bands, exactly).
  TDisplayPoint sizedWindow_;
  // Full screen: the game's size and how the picture fits the screen for
  // it, and the window's picture size and position to give back.
  TDisplayPoint gameSize_;
  TScreenFit fit_;
  TDisplayPoint windowedSize_;
  TDisplayPoint windowedPosition_;
};

// No window: the picture stays in memory; events come only from Inject.
std::unique_ptr<TDisplay> CreateHeadlessDisplay(const TDisplayOptions& options);

// A window on the screen. Answers nullptr with the reason when no window can
// be opened (no display, no video driver).
std::unique_ptr<TDisplay> CreateWindowDisplay(const TDisplayOptions& options, std::string& error);

// A modal message box over the window (UTF-8 texts); false when none could be
// shown.
bool ShowWindowMessageBox(std::string_view title, std::string_view text);

}  // namespace lumov
