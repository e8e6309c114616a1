// The Dear ImGui context of the player's tool windows and menus: its fonts
// (IPA Gothic with the Japanese glyphs, so Japanese captions render), the
// window's events turned into ImGui's input, and one ImGui frame at a time.
// The display draws the last frame's triangles over the game (it is the
// display's overlay); a headless run feeds and builds frames the same way
// but draws nothing, which is how tests click menus and type into boxes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/display.h"

struct ImGuiContext;
struct ImFont;

namespace lumov {

class TUiContext final : public TDisplayOverlay {
 public:
  // fontFile: a TrueType font with the Japanese glyphs; empty or unreadable:
  // ImGui's own font (ASCII only).
  explicit TUiContext(const std::string& fontFile);
  ~TUiContext() override;
  TUiContext(const TUiContext&) = delete;
  TUiContext& operator=(const TUiContext&) = delete;

  // Makes this the current ImGui context.
  void MakeCurrent();

  // An event of the display (positions relative to the picture, which has
  // topBand above it and is pictureHeight high). Answers true when the tool
  // windows take it, so the game must not see it: a press or move over a
  // window, a menu or the bands, a key or text while a text field has the
  // keyboard.
  bool Feed(const TDisplayEvent& event, int32_t topBand, int32_t pictureHeight);
  // Whether the event's pointer lies elsewhere than where the last frame
  // judged what the pointer is over (Feed judges by that frame).
  bool PointerMovedSinceFrame(const TDisplayEvent& event, int32_t topBand) const;
  // Whether the tools hold the pointer (the last pointer event was taken: it
  // lay over a window, a menu or the bands, or a press there is not released
  // yet), and whether they hold the keyboard (a text field is being typed
  // into): the game then sees neither.
  bool PointerTaken() const { return pointerTaken_; }
  bool KeyboardTaken() const;
  // The clock of the last frame; negative before the first.
  double LastFrameSeconds() const { return lastSeconds_; }

  // One frame: Begin, then the caller's ImGui calls, then End.
  void BeginFrame(int32_t width, int32_t height, double seconds);
  void EndFrame();
  bool InFrame() const { return inFrame_; }
  int64_t Frames() const { return frames_; }

  ImDrawData* DrawData() override;

  // The height of one line of text with its frame (menu bar, status bar).
  float LineHeight() const;
  // A monospaced face of the same size, for text whose columns must line up
  // (a source line and its caret).
  ImFont* MonoFont() const { return monoFont_; }

 private:
  // ImGui reads the state of buttons and keys once a frame, so a press and
  // release between two frames would be lost: the release then waits for
  // the frame after the one that saw the press.
  void Release(bool* down, bool& pressedSinceFrame, bool& releasePending);
  void WriteItemPlaces();

  ImGuiContext* context_ = nullptr;
  ImFont* monoFont_ = nullptr;
  bool mousePressed_[5] = {};
  bool mouseReleasePending_[5] = {};
  bool keyPressed_[512] = {};
  bool keyReleasePending_[512] = {};
  bool inFrame_ = false;
  bool pointerTaken_ = false;
  bool rendered_ = false;
  int64_t frames_ = 0;
  double lastSeconds_ = -1;
  float framePointerX_ = -1e30f, framePointerY_ = -1e30f;
  std::string writtenItems_;  // what WriteItemPlaces wrote last
};

// The font file the menus and tool windows use: the game text's default face
// (IPA P Gothic) as the font matcher finds it.
std::string UiFontFile();

// Where the last drawn widget of a name lies on the window (the last item
// ImGui drew when NoteItem was called), kept from frame to frame: tests and
// scripted input find menus and buttons by it.
struct TUiItemRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  int frame = 0;  // the ImGui frame that drew it last
  float CentreX() const { return (left + right) / 2; }
  float CentreY() const { return (top + bottom) / 2; }
};
void NoteItem(const std::string& name);
// false when no item of that name has been drawn.
bool FindItemRect(const std::string& name, TUiItemRect& rect);

}  // namespace lumov
