// The real window: an SDL2 window with a renderer, the picture drawn at the
// window's scale or as the full-screen fit places it (nearest pixel, black
// around it) and the overlay's triangles drawn over it on every present. On
// SDL's software renderer the picture is copied straight onto the window's
// surface, which that renderer draws on, and nothing is presented anew while
// the surface already shows the picture and the overlay; any other renderer
// gets the picture through a streaming texture the size of the picture,
// uploaded whole on every Show.
//
// The renderer is the cheapest there is: SDL's software renderer on the
// window's own surface (shared-memory images on X11). The frames are drawn
// in software already, so a GPU would only copy them, and where OpenGL is
// itself a software rasteriser (a virtual frame buffer, a virtual machine, a
// remote desktop) it costs many times what the copy costs. SDL's own choice
// is honoured: SDL_RENDER_DRIVER picks another renderer (opengl, for one),
// SDL_FRAMEBUFFER_ACCELERATION a surface drawn through one.
#include <SDL2/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/imgui_sdl_renderer.h"
#include "platform/display/overlay_lists.h"
#include "platform/display/overlay_rows.h"
#include "platform/display/overlay_snapshot.h"
#include "platform/display/virtual_keys.h"

namespace lumov {
namespace {

SDL_Renderer* CheapestRenderer(SDL_Window* window) {
  // No vertical sync: the frame loop keeps its own time, and waiting for the
  // screen's refresh inside a present would make it fall behind.
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen && *chosen) {
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0)) return r;
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

uint32_t SdlButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    default:
      return 0;
  }
}

class TSdlDisplay final : public TDisplay {
 public:
  TSdlDisplay(const TDisplayOptions& options, TDisplayPoint displaySize)
      : TDisplay(options, displaySize) {}

  ~TSdlDisplay() override {
    if (fontTexture_) SDL_DestroyTexture(fontTexture_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(const TDisplayOptions& options, std::string& error) {
    // The scale asked for, as far as the screen holds it.
    TDisplay::SetScale(options.scale);
    uint32_t flags = SDL_WINDOW_SHOWN;
    int x = options.left, y = options.top;
    if (FullScreen()) {
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
      x = y = 0;
    } else {
#if !LUMOV_WEB
      // In the browser the page scales the canvas; a resizable window would
      // follow the page's size instead of the game's.
      flags |= SDL_WINDOW_RESIZABLE;
#endif
    }
    TDisplayPoint size = WindowPixels();
    window_ = SDL_CreateWindow(Title().c_str(), x, y, size.x, size.y, flags);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    renderer_ = CheapestRenderer(window_);
    if (!renderer_) {
      error = SDL_GetError();
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RendererInfo info;
    onSurface_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetWindowMinimumSize(window_, 1, 1);
    if (FullScreen()) {
      FollowFullScreenWindow();
    } else {
      SetWindowPosition(options.left, options.top);
    }
    return MakeTexture(error);
  }

  bool Headless() const override {
    return false;
  }

  void SetTitle(std::string_view utf8) override {
    TDisplay::SetTitle(utf8);
    SDL_SetWindowTitle(window_, Title().c_str());
  }

  void SetClientSize(int32_t width, int32_t height) override {
    TDisplayPoint before = ClientSize();
    TDisplay::SetClientSize(width, height);
    TDisplayPoint after = ClientSize();
    if (before == after) return;
    FitWindow();
    repaint_ = true;
    std::string error;
    MakeTexture(error);
  }

  void SetScale(int32_t scale) override {
    int32_t before = Scale();
    TDisplay::SetScale(scale);
    if (Scale() == before) return;
    FitWindow();
    dirty_ = true;
    repaint_ = true;
  }

  void SetFullScreen(bool on) override {
    if (on == FullScreen()) return;
    TDisplay::SetFullScreen(on);
    if (on) {
      // The window covers its screen before it asks for full screen: where no
      // window manager answers that request (a bare X server), it stays so.
      SDL_Rect bounds;
      int screen = SDL_GetWindowDisplayIndex(window_);
      if (screen >= 0 && SDL_GetDisplayBounds(screen, &bounds) == 0) {
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
      }
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      FollowFullScreenWindow();
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      // A window that started full screen was made without a border.
      SDL_SetWindowBordered(window_, SDL_TRUE);
#if !LUMOV_WEB
      SDL_SetWindowResizable(window_, Resizable() ? SDL_TRUE : SDL_FALSE);
#endif
      FitWindow();
      TDisplayPoint at = WindowedPosition();
      SetWindowPosition(at.x, at.y);
    }
    // The next Show makes a texture of the picture's new size.
    dirty_ = true;
    repaint_ = true;
  }

  void ResizeWindow(TDisplayPoint size) override {
    if (FullScreen() || size.x < 1 || size.y < 1) return;
    SDL_SetWindowSize(window_, size.x, size.y);
    WindowSized(size);
    dirty_ = true;
    repaint_ = true;
  }

  void SetBands(int32_t top, int32_t bottom) override {
    TDisplay::SetBands(top, bottom);
    FitWindow();
    dirty_ = true;
    repaint_ = true;
  }

  std::string RendererName() const override {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
  }

  void SetOverlay(TDisplayOverlay* overlay) override {
    TDisplay::SetOverlay(overlay);
    repaint_ = true;
    if (overlay && !fontTexture_) fontTexture_ = CreateImGuiFontTexture(renderer_);
  }

  void SetResizable(bool on) override {
    TDisplay::SetResizable(on);
#if !LUMOV_WEB
    if (!FullScreen()) SDL_SetWindowResizable(window_, on ? SDL_TRUE : SDL_FALSE);
#endif
  }

  void SetWindowPosition(int32_t left, int32_t top) override {
    TDisplay::SetWindowPosition(left, top);
    if (FullScreen()) return;
    int borderTop = 0, borderLeft = 0;
    SDL_GetWindowBordersSize(window_, &borderTop, &borderLeft, nullptr, nullptr);
    SDL_SetWindowPosition(window_, left + borderLeft, top + borderTop);
  }

  void ShowCursor(bool show) override {
    TDisplay::ShowCursor(show);
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }

  void MoveCursor(int32_t x, int32_t y) override {
    TDisplay::MoveCursor(x, y);
    TDisplayPoint at = PictureToWindow(x, y);
    SDL_WarpMouseInWindow(window_, at.x, at.y);
  }

  TDisplayPoint CursorPosition() const override {
#if LUMOV_WEB
    // A page knows the pointer only from its events (and cannot move it):
    // the place last reported or moved to by a script.
    return TDisplay::CursorPosition();
#endif
    // Over the window SDL knows the place from the window's own events;
    // elsewhere the window system is asked.
    if (SDL_GetMouseFocus() == window_) {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      return WindowToPicture(x, y);
    }
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    return WindowToPicture(gx - wx, gy - wy);
  }

  void Show() override {
    TDisplay::Show();
    if (onSurface_) {
      dirty_ = true;
      newPicture_ = true;
      if (!Overlay()) Flush(true);
      return;
    }
    const TDisplayPoint size = ClientSize();
    if (!texture_ || textureWidth_ != size.x || textureHeight_ != size.y) {
      std::string error;
      if (!MakeTexture(error)) return;
    }
    const TPixelView pixels = ShownPixels();
    SDL_UpdateTexture(texture_, nullptr, pixels.pixels,
                      pixels.width * static_cast<int>(sizeof(uint32_t)));
    dirty_ = true;
    if (!Overlay()) Flush(true);
  }

  void Flush(bool force) override {
    if (!dirty_ && !force) return;
    dirty_ = false;
    TDisplayArea area = PictureArea();
    SDL_Rect target{area.left, area.top, area.width, area.height};
    if (onSurface_) {
      FlushOnSurface(target);
      return;
    }
    // Only what the picture leaves free is cleared: on a software renderer a
    // clear of the whole window costs as much as the picture's copy.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const int right = target.x + target.w, bottom = target.y + target.h;
    const SDL_Rect bands[4] = {{0, 0, outW, target.y},
                               {0, bottom, outW, outH - bottom},
                               {0, target.y, target.x, target.h},
                               {right, target.y, outW - right, target.h}};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const SDL_Rect& band : bands) {
      if (band.w > 0 && band.h > 0) SDL_RenderFillRect(renderer_, &band);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    if (Overlay()) RenderImGuiDrawData(renderer_, Overlay()->DrawData());
    SDL_RenderPresent(renderer_);
  }

  void DispatchEvents(TDisplayEventHandler& handler) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      TDisplayEvent event;
      if (!Translate(e, event)) continue;
      Track(event);
      handler.OnDisplayEvent(event);
      if (event.kind == TDisplayEventKind::kActivate) DispatchHeldKeys(handler);
    }
    DispatchInjected(handler);
  }

  void WaitForEvent(int32_t timeoutMs) override {
    if (timeoutMs > 0) SDL_WaitEventTimeout(nullptr, timeoutMs);
  }

 private:
  void FitWindow() {
    if (FullScreen()) return;
    TDisplayPoint size = WindowPixels();
    SDL_SetWindowSize(window_, size.x, size.y);
  }

  // The full-screen picture fits the window as large as the window system
  // made it (normally the desktop, whose size was asked for at the start).
  void FollowFullScreenWindow() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) SetScreenSize({w, h});
  }

  // The software renderer's path: the margins cleared and the picture
  // copied (or scaled, nearest pixel, as a texture copy of that renderer
  // would) straight onto the window's surface, the overlay drawn over it.
  void FlushOnSurface(SDL_Rect target) {
    // Whatever the renderer still holds lands first.
    SDL_RenderFlush(renderer_);
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    const TPixelView pixels = ShownPixels();
    const TDisplayPoint size = ClientSize();
    if (!window || !pixels.pixels) return;
    ImDrawData* overlay = Overlay() ? Overlay()->DrawData() : nullptr;
    under_.resize(static_cast<size_t>(std::max(target.h, 0)));
    MarkOverlayRows(overlay, target.y, target.x, target.x + target.w, under_);
    if (StillShown(window, target, overlay)) return;
    // The overlay is put back from the rows kept when it draws what it drew
    // over rows that hold what they held: no band beside the picture (the
    // rows kept are whole rows), and the picture's rows under it unchanged.
    const bool partialAllowed = overlay && target.x == 0 && target.w == window->w &&
                                UnderlayUnchanged() &&
                                overlayRows_.Matches(window, target.y, under_);
    const bool overlayKept = partialAllowed && overlaySame_;
    shownOn_ = window;
    shownTarget_ = target;
    repaint_ = false;
    KeepUnderlay();
    // The renderer leaves its last clip on the surface.
    SDL_SetClipRect(window, nullptr);
    const int right = target.x + target.w, bottom = target.y + target.h;
    const SDL_Rect bands[4] = {{0, 0, window->w, target.y},
                               {0, bottom, window->w, window->h - bottom},
                               {0, target.y, target.x, target.h},
                               {right, target.y, window->w - right, target.h}};
    const uint32_t black = SDL_MapRGB(window->format, 0, 0, 0);
    for (const SDL_Rect& band : bands) {
      if (band.w > 0 && band.h > 0) SDL_FillRect(window, &band, black);
    }
    // The picture's pixels seen as a surface, without a copy.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels.pixels), size.x, size.y, 32,
        pixels.width * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_RGB888);
    if (!source) return;
    if (target.w == size.x && target.h == size.y) {
      SDL_BlitSurface(source, nullptr, window, &target);
    } else {
      SDL_BlitScaled(source, nullptr, window, &target);
    }
    SDL_FreeSurface(source);
    std::vector<TOverlayList> lists;
    const bool described = overlay && DescribeOverlayLists(overlay, window->h, lists);
    if (overlayKept) {
      overlayRows_.Restore(window);
    } else if (overlay && described && partialAllowed && listsKept_ == lists.size()) {
      // Only the lists that changed, and those beside them in their rows,
      // are drawn again; the other rows are put back.
      std::vector<uint8_t> redraw, dirty(static_cast<size_t>(window->h), 0);
      ListsToRedraw(lastLists_, lists, redraw, dirty);
      overlayRows_.Restore(window, dirty);
      std::vector<ImDrawList*> picked;
      for (size_t i = 0; i < lists.size(); ++i) {
        if (redraw[i]) picked.push_back(overlay->CmdLists[i]);
      }
      ImDrawData some = *overlay;
      some.CmdLists = picked.data();
      some.CmdListsCount = static_cast<int>(picked.size());
      RenderImGuiDrawData(renderer_, &some);
      SDL_RenderFlush(renderer_);
      overlayRows_.Keep(window, target.y, under_);
    } else if (overlay) {
      RenderImGuiDrawData(renderer_, overlay);
      SDL_RenderFlush(renderer_);
      overlayRows_.Keep(window, target.y, under_);
    } else {
      overlayRows_.Forget();
    }
    listsKept_ = described ? lists.size() : kNoLists;
    lastLists_ = std::move(lists);
    SDL_RenderPresent(renderer_);
  }

  // Whether the picture's rows the overlay covers now are the rows it
  // covered, with the pixels they had, at the last present (underlay_ as it
  // was kept then).
  bool UnderlayUnchanged() const {
    const TPixelView pixels = ShownPixels();
    const TDisplayPoint size = ClientSize();
    if (under_ != underlay_.rows || underlay_.index.size() != static_cast<size_t>(size.y)) {
      return false;
    }
    const size_t rowBytes = static_cast<size_t>(size.x) * sizeof(uint32_t);
    for (int32_t y = 0; y < size.y; ++y) {
      const int32_t kept = underlay_.index[static_cast<size_t>(y)];
      if (kept < 0) continue;
      if (std::memcmp(underlay_.pixels.data() + static_cast<size_t>(kept) * size.x, pixels.Row(y),
                      rowBytes) != 0) {
        return false;
      }
    }
    return true;
  }

  // Whether the window's surface shows this picture and overlay already, so
  // that drawing and presenting them again would change nothing: the window
  // was not touched since, the overlay draws what it drew and stays off the
  // picture, and the picture, unscaled, has the pixels on the surface.
  bool StillShown(SDL_Surface* window, SDL_Rect target, ImDrawData* overlay) {
    const bool overlaySame = overlaySnapshot_.TakeAndCompare(overlay, fontTexture_);
    overlaySame_ = overlaySame;
    const bool newPicture = newPicture_;
    newPicture_ = false;
    if (repaint_ || !overlaySame || window != shownOn_) return false;
    if (target.x != shownTarget_.x || target.y != shownTarget_.y || target.w != shownTarget_.w ||
        target.h != shownTarget_.h) {
      return false;
    }
    // No picture was shown since the last present and nothing touched the
    // window: it shows what it showed, without a look at the pixels.
    if (!newPicture) return true;
    const TDisplayPoint size = ClientSize();
    if (target.w != size.x || target.h != size.y || target.x < 0 || target.y < 0 ||
        target.x + target.w > window->w || target.y + target.h > window->h) {
      return false;
    }
    // The copy onto the surface is a byte copy only between equal formats.
    if (window->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(window)) return false;
    if (under_ != underlay_.rows || underlay_.index.size() != static_cast<size_t>(size.y)) {
      return false;
    }
    // The rows the overlay draws on are compared with the picture's rows kept
    // from the last present, the others with the surface.
    const TPixelView pixels = ShownPixels();
    const size_t rowBytes = static_cast<size_t>(size.x) * sizeof(uint32_t);
    const auto* first = static_cast<const uint8_t*>(window->pixels) +
                        static_cast<size_t>(target.y) * window->pitch +
                        static_cast<size_t>(target.x) * sizeof(uint32_t);
    // Every sixteenth row first: a change anywhere (a moving sprite) is
    // found after a small part of the picture.
    constexpr int32_t kStride = 16;
    for (int32_t phase = 0; phase < kStride; ++phase) {
      for (int32_t y = phase; y < size.y; y += kStride) {
        const void* shown = first + static_cast<size_t>(y) * window->pitch;
        if (const int32_t kept = underlay_.index[static_cast<size_t>(y)]; kept >= 0) {
          shown = underlay_.pixels.data() + static_cast<size_t>(kept) * size.x;
        }
        if (std::memcmp(shown, pixels.Row(y), rowBytes) != 0) return false;
      }
    }
    return true;
  }

  // The picture's rows the overlay is about to draw on. Only an unscaled
  // picture is ever compared: a scaled one keeps none.
  void KeepUnderlay() {
    underlay_.rows = under_;
    underlay_.pixels.clear();
    const TPixelView pixels = ShownPixels();
    const TDisplayPoint size = ClientSize();
    const bool unscaled = shownTarget_.w == size.x && shownTarget_.h == size.y;
    underlay_.index.assign(unscaled ? static_cast<size_t>(size.y) : 0, -1);
    if (!unscaled) return;
    int32_t kept = 0;
    for (int32_t y = 0; y < size.y; ++y) {
      if (!under_[static_cast<size_t>(y)]) continue;
      underlay_.index[static_cast<size_t>(y)] = kept++;
      const uint32_t* row = pixels.Row(y);
      underlay_.pixels.insert(underlay_.pixels.end(), row, row + size.x);
    }
  }

  bool MakeTexture(std::string& error) {
    if (onSurface_) return true;
    const TDisplayPoint size = ClientSize();
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 size.x, size.y);
    if (!texture_) {
      error = SDL_GetError();
      return false;
    }
    textureWidth_ = size.x;
    textureHeight_ = size.y;
    return true;
  }

  void SetPosition(TDisplayEvent& event, int32_t windowX, int32_t windowY) const {
    TDisplayPoint p = WindowToPicture(windowX, windowY);
    event.x = p.x;
    event.y = p.y;
    event.inWindow = true;
    event.windowX = windowX;
    event.windowY = windowY;
  }

  // The keys as the window becomes active again, read from the platform's
  // key state: a key held all along is held, one let go of in another
  // window (a release never reported) is up.
  void DispatchHeldKeys(TDisplayEventHandler& handler) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return;
    std::array<bool, 256> mapped{};
    std::array<bool, 256> held{};
    for (int scancode = 0; scancode < count; ++scancode) {
      const int32_t key = VirtualKeyFromScancode(scancode);
      if (key <= 0 || key >= 256) continue;
      mapped[static_cast<size_t>(key)] = true;
      if (state[scancode]) held[static_cast<size_t>(key)] = true;
    }
    for (int32_t key = 1; key < 256; ++key) {
      const size_t k = static_cast<size_t>(key);
      if (!mapped[k] || held[k] == KeyDown(key)) continue;
      TDisplayEvent event;
      event.kind = held[k] ? TDisplayEventKind::kKeyDown : TDisplayEventKind::kKeyUp;
      event.key = key;
      Track(event);
      handler.OnDisplayEvent(event);
    }
  }

  bool Translate(const SDL_Event& e, TDisplayEvent& event) {
    switch (e.type) {
      case SDL_QUIT:
        event.kind = TDisplayEventKind::kClose;
        return true;
      case SDL_MOUSEMOTION:
        event.kind = TDisplayEventKind::kMouseMove;
        SetPosition(event, e.motion.x, e.motion.y);
        return true;
      case SDL_TEXTINPUT:
        event.kind = TDisplayEventKind::kTextInput;
        std::memcpy(event.text, e.text.text, sizeof(event.text));
        event.text[sizeof(event.text) - 1] = 0;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? TDisplayEventKind::kMouseDown
                                                   : TDisplayEventKind::kMouseUp;
        SetPosition(event, e.button.x, e.button.y);
        event.button = SdlButton(e.button.button);
        return event.button != 0;
      case SDL_MOUSEWHEEL:
        event.kind = TDisplayEventKind::kMouseWheel;
        event.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) return false;
        event.kind =
            e.type == SDL_KEYDOWN ? TDisplayEventKind::kKeyDown : TDisplayEventKind::kKeyUp;
        event.key = VirtualKeyFromScancode(e.key.keysym.scancode);
        return event.key != 0;
      case SDL_WINDOWEVENT:
        return TranslateWindow(e.window, event);
      default:
        return false;
    }
  }

  bool TranslateWindow(const SDL_WindowEvent& w, TDisplayEvent& event) {
    // Shown, exposed, resized, moved between screens: the surface is drawn
    // whole on the next present.
    repaint_ = true;
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        event.kind = TDisplayEventKind::kActivate;
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        event.kind = TDisplayEventKind::kDeactivate;
        return true;
      case SDL_WINDOWEVENT_EXPOSED:
        event.kind = TDisplayEventKind::kExposed;
        return true;
      case SDL_WINDOWEVENT_CLOSE:
        event.kind = TDisplayEventKind::kClose;
        return true;
      case SDL_WINDOWEVENT_MOVED: {
        // A full-screen window sits at the screen's corner; the move that
        // took it there says nothing about the window given back.
        if (FullScreen()) return false;
        int borderTop = 0, borderLeft = 0;
        SDL_GetWindowBordersSize(window_, &borderTop, &borderLeft, nullptr, nullptr);
        event.kind = TDisplayEventKind::kMoved;
        event.x = w.data1 - borderLeft;
        event.y = w.data2 - borderTop;
        return true;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // The size the window has now: after a change between a window and
        // full screen, the events of the change before may still be queued.
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        if (FullScreen()) {
          SetScreenSize({width, height});
          dirty_ = true;
          event.kind = TDisplayEventKind::kExposed;
          return true;
        }
        // A window sized by hand that keeps its picture: the scale follows.
        if (ScaleFollowsWindow()) {
          WindowSized({width, height});
          dirty_ = true;
          repaint_ = true;
          event.kind = TDisplayEventKind::kExposed;
          return true;
        }
        // The picture is what the bands leave of the client area.
        event.kind = TDisplayEventKind::kResized;
        event.x = width / Scale();
        event.y = (height - TopBand() - BottomBand()) / Scale();
        return true;
      }
      default:
        return false;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* fontTexture_ = nullptr;
  bool dirty_ = false;
  // The renderer is SDL's software one: the picture goes onto the window's
  // surface without a texture.
  bool onSurface_ = false;
  // What the window's surface shows (the software renderer's path): the
  // surface and where the picture lies on it, the overlay drawn over it;
  // repaint_ when the window may have lost or moved any of that.
  SDL_Surface* shownOn_ = nullptr;
  SDL_Rect shownTarget_{};
  TOverlaySnapshot overlaySnapshot_;
  // The last snapshot matched the one before; the rows the overlay was last
  // drawn on, as presented.
  bool overlaySame_ = false;
  TOverlayRows overlayRows_;
  // The overlay's lists as last drawn, and how many (kNoLists when they
  // could not be told).
  static constexpr size_t kNoLists = ~size_t{0};
  std::vector<TOverlayList> lastLists_;
  size_t listsKept_ = kNoLists;
  // The picture's rows under the overlay as last presented (window rows).
  // under_: the rows the overlay draws on now (picture rows, 1 where it may).
  std::vector<uint8_t> under_;
  struct {
    std::vector<uint8_t> rows;   // under_ as it was
    std::vector<int32_t> index;  // per picture row its row in pixels, or -1
    std::vector<uint32_t> pixels;
  } underlay_;
  bool repaint_ = true;
  // A picture was shown since the last present (Show on the surface path).
  bool newPicture_ = true;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
};

}  // namespace

std::unique_ptr<TDisplay> CreateWindowDisplay(const TDisplayOptions& options, std::string& error) {
  // Without this SDL draws the window's surface through an OpenGL texture.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_DisplayMode mode;
  TDisplayPoint displaySize{options.headlessDisplayWidth, options.headlessDisplayHeight};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) displaySize = {mode.w, mode.h};
  auto display = std::make_unique<TSdlDisplay>(options, displaySize);
  if (!display->Open(options, error)) return nullptr;
  return display;
}

bool ShowWindowMessageBox(std::string_view title, std::string_view text) {
  std::string t(title), m(text);
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), nullptr) == 0;
}

}  // namespace lumov
