// The game window: it owns the draw list and the off-screen frame surface the
// list is drawn onto, presents every drawn frame (DrawAll), turns mouse events
// into script globals and script calls, keeps the window's size and position
// in step with the script globals, implements the Window and MouseManager
// natives and can run the whole display in full-screen mode.
//
// Full screen shows the game screen ($screenWidth x $screenHeight) centred
// on the display, with square pixels at the largest whole scale that fits
// (the display chooses it, platform/display/screen_fit.h): the bands around
// it take the background colour. Mouse positions reach scripts in game
// pixels; a press in the bands is not the game's, and moves there count as
// at the game screen's nearest edge.
//
// Presentation: every drawing method copies the frame surface onto the
// display's picture (the view is software-rendered), so methods A, B and C
// give the same pixels; the method chosen is kept for the rules that depend
// on it. The window has no status bar: the game area is the client area.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/frame_draw_list.h"
#include "graphics/sprite_list.h"
#include "platform/display/display.h"
#include "render/surface.h"

namespace lumov {

class TFrameLoop;

class TMainWindow {
 public:
  enum TDrawMethod { kDrawA = 1, kDrawB = 2, kDrawC = 3 };

  // Creation: the draw list, the drawing-frame flag, sizeFollowsWindow.
  TMainWindow(TDisplay& display, TFrameLoop* frameLoop);
  ~TMainWindow();
  TMainWindow(const TMainWindow&) = delete;
  TMainWindow& operator=(const TMainWindow&) = delete;

  TDisplay& Display() { return display_; }
  // The draw list the drawing natives append to.
  TSpriteList& DrawList() { return FrameDrawList(); }
  // The surface the draw list is drawn onto (nullptr before the first paint).
  TSurface* FrameSurface() { return offscreen_.get(); }
  bool FullScreen() const { return display_.FullScreen(); }
  // The frame loop (its DesignStep serves the page loader in design mode).
  TFrameLoop* FrameLoop() { return frameLoop_; }
  void SetFrameLoop(TFrameLoop* loop) { frameLoop_ = loop; }

  // ---- Start-up ----
  // The off-screen surface of the first paint: (display + 50) in full-screen
  // mode, the client size otherwise.
  void CreateFrameSurface();
  // The screen of the first paint: the client area (the whole display in
  // full-screen mode) white.
  void PaintWhite();
  // Later paints: clears drawingSuspended and redraws unless a seamless load
  // is going on.
  void Paint();
  // The caption: project title and version joined, "Lumov System" when empty.
  void ApplyCaption(const std::string& kernelText);
  const std::string& Caption() const { return caption_; }
  // $windowX, $windowY and $fullScreen.
  void PublishWindowGlobals();
  // Enters or leaves full screen while the game runs (F11, the menu).
  // Leaving gives the window back at its own scale with the game's size.
  void SetFullScreen(bool on);

  // ---- Frames ----
  void DrawAll();
  // Resizing (sender: the call comes from a window event).
  void Resize(bool fromEvent);
  void Moved(int32_t left, int32_t top);
  // Every 200 ms: while stopped, redraw (white screen and loading indicator).
  void Timer();
  void LoadingIndicator(bool force);
  void HideLoadingIndicator() { indicatorActive_ = false; }
  void SetSizeFollowsWindow(bool on);
  bool SizeFollowsWindow() const { return sizeFollowsWindow_; }

  // ---- Mouse (client positions of the display) ----
  // pressed, released: the button of the event; buttons: those held after it.
  void MouseDown(int32_t x, int32_t y, uint32_t pressed, uint32_t buttons);
  void MouseMove(int32_t x, int32_t y, uint32_t buttons);
  void MouseUp(int32_t x, int32_t y, uint32_t released, uint32_t buttons);

  // In design mode a right click that does not wander pops up the menu PM
  // at the game position; the page editor shows it.
  void SetPopupMenu(std::function<void(int32_t, int32_t)> popup) { popupMenu_ = std::move(popup); }

  // ---- Natives ----
  void SetSize(int32_t width, int32_t height, bool resizable);
  void SetPos(int32_t x, int32_t y);
  void SetDrawMode(int32_t mode);
  TDrawMethod DrawMethod() const { return drawMethod_; }
  bool ViewVisible() const { return viewVisible_; }
  // The cursor relative to the game screen.
  void MoveCursor(int32_t x, int32_t y);
  void ShowCursor(bool show) { display_.ShowCursor(show); }
  void RefreshMouseXY();
  // The cursor's position on the game screen (full-screen bands taken off).
  // While the menus or tool windows hold the pointer it stays where the game
  // saw it last.
  void GameCursorPosition(int32_t* x, int32_t* y);
  void HoldPointer(bool held) { pointerHeld_ = held; }

  // Full-screen offsets of the game screen on the display.
  int32_t OffsetX() const { return offX_; }
  int32_t OffsetY() const { return offY_; }
  int32_t IndicatorCount() const { return indicatorCount_; }

 private:
  TRect ClientRect() const;
  int32_t GameHeight() const { return display_.ClientSize().y; }
  // Full screen: a display position as a game position (the offsets taken
  // off); false when it lies in the bands, where it is moved to the edge.
  bool ToGame(int32_t& x, int32_t& y) const;
  void GrowFrameSurface();
  void Present();
  // Whether the window already shows the frame DrawAll is about to draw
  // (scene_key.h); notes this frame's scene for the next call.
  bool SameSceneShown(uint32_t background);
  // The picture the window shows, the size of its client area, as a surface
  // to compose on (made from what the display shows when the size changed).
  TSurface& ClientPicture();
  // srcRect of frame onto dstRect of the picture, stretched (nearest pixel)
  // when the sizes differ; then the display shows it.
  void ShowFrame(const TSurface& frame, TRect srcRect, TRect dstRect);
  void RunSnippet(const std::string& source);
  void DesignStep();

  TDisplay& display_;
  TFrameLoop* frameLoop_;

  std::unique_ptr<TSurface> offscreen_;
  std::unique_ptr<TSurface> picture_;
  // The scene the last DrawAll showed, and the display's count of shown
  // pictures right after: anything else shown since asks for a new draw.
  struct TShownScene {
    bool valid = false;
    std::string key;
    uint32_t background = 0;
    TRect client;
    const TSurface* frame = nullptr;
    int64_t shownCount = -1;
  } shownScene_;
  std::string caption_ = "Lumov System";

  bool leftHeld_ = false, rightHeld_ = false;
  int32_t lastX_ = 0, lastY_ = 0;
  uint32_t lastMoveTime_ = 0;
  bool pointerHeld_ = false;
  int32_t seenCursorX_ = 0, seenCursorY_ = 0;  // the game's last reading
  int32_t pressX_ = 0, pressY_ = 0;
  bool rightPressed_ = false;
  bool indicatorActive_ = false;
  int32_t indicatorCount_ = 0;
  bool sizeFollowsWindow_ = true;
  bool resizing_ = false;
  TDrawMethod drawMethod_ = kDrawA;
  bool viewVisible_ = false;  // A is checked, but the view starts hidden

  int32_t offX_ = 0, offY_ = 0;
  int32_t borderCounter_ = 0;
  TDisplayPoint bandsPainted_;  // the picture size the bands were last painted for
  uint32_t bandPresses_ = 0;    // buttons pressed in the full-screen bands
  int32_t screenWidth_ = 800, screenHeight_ = 600;  // cached $screenWidth, $screenHeight
  int32_t windowX_ = 270, windowY_ = 101;           // cached $windowX, $windowY
  std::function<void(int32_t, int32_t)> popupMenu_;
};

// The one main window of the program (nullptr while there is none). The
// draw list and frame surface of the sprite natives are this window's.
TMainWindow* MainWindow();
void SetMainWindow(TMainWindow* window);

}  // namespace lumov
