#include "host/ui/ui_context.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/core/kernel_context.h"
#include "platform/display/virtual_keys.h"
#include "platform/fonts/font_match.h"

namespace lumov {
namespace {

constexpr float kFontPixels = 15.0f;

// ImGui's keys, mapped to our virtual-key codes (its KeysDown array is
// indexed by them).
void MapKeys(ImGuiIO& io) {
  // The codes index KeysDown, so they must stay below its 512 entries. The letters serve ImGui's
  // text shortcuts: select all, copy, paste, cut, redo and undo.
  const std::pair<ImGuiKey, int32_t> keys[] = {
      {ImGuiKey_Tab, 0x09},        {ImGuiKey_LeftArrow, 0x25},
      {ImGuiKey_RightArrow, 0x27}, {ImGuiKey_UpArrow, 0x26},
      {ImGuiKey_DownArrow, 0x28},  {ImGuiKey_PageUp, 0x21},
      {ImGuiKey_PageDown, 0x22},   {ImGuiKey_Home, 0x24},
      {ImGuiKey_End, 0x23},        {ImGuiKey_Insert, 0x2D},
      {ImGuiKey_Delete, 0x2E},     {ImGuiKey_Backspace, 0x08},
      {ImGuiKey_Space, 0x20},      {ImGuiKey_Enter, 0x0D},
      {ImGuiKey_Escape, 0x1B},     {ImGuiKey_KeyPadEnter, 0x0D},
      {ImGuiKey_A, 'A'},           {ImGuiKey_C, 'C'},
      {ImGuiKey_V, 'V'},           {ImGuiKey_X, 'X'},
      {ImGuiKey_Y, 'Y'},           {ImGuiKey_Z, 'Z'},
  };
  for (auto [key, vk] : keys) io.KeyMap[key] = vk;
}

// ImGui numbers the buttons left 0, right 1, middle 2. Another button gives -1, which Feed must
// test before it indexes an array.
int MouseIndex(uint32_t button) {
  switch (button) {
    case kMouseLeft:
      return 0;
    case kMouseRight:
      return 1;
    case kMouseMiddle:
      return 2;
    default:
      return -1;
  }
}

bool IsModifier(int32_t vk, int32_t a, int32_t l, int32_t r) {
  return vk == a || vk == l || vk == r;
}

std::map<std::string, TUiItemRect>& ItemRects() {
  return KernelValue<std::map<std::string, TUiItemRect>, TKernelSlot::kUiItemRects>();
}

}  // namespace

void NoteItem(const std::string& name) {
  ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ItemRects()[name] = {min.x, min.y, max.x, max.y, ImGui::GetFrameCount()};
}

bool FindItemRect(const std::string& name, TUiItemRect& rect) {
  auto it = ItemRects().find(name);
  if (it == ItemRects().end()) return false;
  rect = it->second;
  return true;
}

// The menus and windows take the face the game's text takes by default
// (proportional); the error panel's source lines and carets a monospaced one.
std::string UiFontFile() {
  return MatchFontFace(kDefaultFontFamily, false, false).file;
}

namespace {

std::string MonoFontFile() {
  return MatchFontFace(kFallbackFontFamily, false, false).file;
}

}  // namespace

TUiContext::TUiContext(const std::string& fontFile) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window places are not kept between runs
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  MapKeys(io);
  ImFont* font = nullptr;
  if (!fontFile.empty() && std::ifstream(fontFile).good()) {
    font = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kFontPixels, nullptr,
                                        io.Fonts->GetGlyphRangesJapanese());
  }
  if (!font) io.Fonts->AddFontDefault();
  std::string mono = MonoFontFile();
  if (!mono.empty() && mono != fontFile && std::ifstream(mono).good()) {
    monoFont_ = io.Fonts->AddFontFromFileTTF(mono.c_str(), kFontPixels, nullptr,
                                             io.Fonts->GetGlyphRangesJapanese());
  }
  if (!monoFont_) monoFont_ = io.Fonts->Fonts[0];
  io.Fonts->Build();
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 2.0f;
  style.FrameRounding = 2.0f;
  // Menus, the bars and the windows are opaque: nothing of the game shows
  // through them. A child region (a listing, a list of values) takes its
  // window's colour: the light style leaves it transparent, and opaque
  // that would be black under black text.
  for (ImGuiCol c : {ImGuiCol_PopupBg, ImGuiCol_MenuBarBg, ImGuiCol_WindowBg}) {
    style.Colors[c].w = 1.0f;
  }
  style.Colors[ImGuiCol_ChildBg] = style.Colors[ImGuiCol_WindowBg];
  if (previous) ImGui::SetCurrentContext(previous);
}

TUiContext::~TUiContext() {
  ImGui::DestroyContext(context_);
}

void TUiContext::MakeCurrent() {
  ImGui::SetCurrentContext(context_);
}

float TUiContext::LineHeight() const {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  float h = ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2;
  // ImGui's font size is 0 until a first frame has begun, and the layout may be wanted earlier.
  // With a vertical padding of 3 this gives 15 + 6 = 21 pixels.
  if (ImGui::GetFontSize() <= 0) h = kFontPixels + ImGui::GetStyle().FramePadding.y * 2;
  ImGui::SetCurrentContext(previous);
  return h;
}

// Where ImGui sees the mouse: the window's own position when the window gave
// one (a scaled picture), else the picture position below the top band.
static ImVec2 MousePosition(const TDisplayEvent& e, int32_t topBand) {
  // With a top band of 21, picture point (10, -5) becomes window point (10, 16), which lies inside
  // the band.
  if (e.inWindow) return ImVec2(static_cast<float>(e.windowX), static_cast<float>(e.windowY));
  return ImVec2(static_cast<float>(e.x), static_cast<float>(e.y + topBand));
}

// Exact comparison works because both sides come from the same conversion of whole numbers. Before
// the first frame the stored position is far outside the window, so the answer is true.
bool TUiContext::PointerMovedSinceFrame(const TDisplayEvent& e, int32_t topBand) const {
  ImVec2 at = MousePosition(e, topBand);
  return at.x != framePointerX_ || at.y != framePointerY_;
}

bool TUiContext::Feed(const TDisplayEvent& e, int32_t topBand, int32_t pictureHeight) {
  MakeCurrent();
  ImGuiIO& io = ImGui::GetIO();
  using K = TDisplayEventKind;
  // ImGui learns where the mouse is only in its next frame, so an event is
  // judged by the last frame's state, and the bands always belong to the
  // menu bar and status bar.
  bool overBands = e.y < 0 || e.y >= pictureHeight;
  switch (e.kind) {
    case K::kMouseMove:
      io.MousePos = MousePosition(e, topBand);
      pointerTaken_ = io.WantCaptureMouse || overBands;
      return pointerTaken_;
    case K::kMouseDown:
    case K::kMouseUp: {
      io.MousePos = MousePosition(e, topBand);
      int index = MouseIndex(e.button);
      if (index < 0) return false;
      // A press over a window or menu stays with it until released.
      bool wanted = io.WantCaptureMouse || overBands;
      pointerTaken_ = wanted;
      if (e.kind == K::kMouseDown) {
        io.MouseDown[index] = true;
        mousePressed_[index] = true;
        mouseReleasePending_[index] = false;
      } else {
        Release(&io.MouseDown[index], mousePressed_[index], mouseReleasePending_[index]);
      }
      return wanted;
    }
    case K::kMouseWheel:
      io.MouseWheel += static_cast<float>(e.wheel);
      return io.WantCaptureMouse;
    case K::kKeyDown:
    case K::kKeyUp: {
      bool down = e.kind == K::kKeyDown;
      if (e.key > 0 && e.key < 512) {
        auto k = static_cast<size_t>(e.key);
        if (down) {
          io.KeysDown[k] = true;
          keyPressed_[k] = true;
          keyReleasePending_[k] = false;
        } else {
          Release(&io.KeysDown[k], keyPressed_[k], keyReleasePending_[k]);
        }
      }
      if (IsModifier(e.key, kVkShift, kVkLShift, kVkRShift)) io.KeyShift = down;
      if (IsModifier(e.key, kVkControl, kVkLControl, kVkRControl)) io.KeyCtrl = down;
      if (IsModifier(e.key, kVkMenu, kVkLMenu, kVkRMenu)) io.KeyAlt = down;
      return io.WantTextInput;
    }
    case K::kTextInput:
      io.AddInputCharactersUTF8(e.text);
      return io.WantTextInput;
    case K::kActivate:
      io.AddFocusEvent(true);
      return false;
    case K::kDeactivate:
      io.AddFocusEvent(false);
      std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
      std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
      std::fill(std::begin(mouseReleasePending_), std::end(mouseReleasePending_), false);
      std::fill(std::begin(keyReleasePending_), std::end(keyReleasePending_), false);
      io.KeyShift = io.KeyCtrl = io.KeyAlt = false;
      return false;
    default:
      return false;
  }
}

bool TUiContext::KeyboardTaken() const {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  const ImGuiIO& io = ImGui::GetIO();
  // Not WantCaptureKeyboard: with keyboard navigation on, a tool window that
  // merely has the focus would keep every key from the game.
  bool taken = io.WantTextInput;
  ImGui::SetCurrentContext(previous);
  return taken;
}

// Take a press and release between frames 1 and 2: the release finds pressedSinceFrame set and
// only becomes pending. Frame 2 sees the button down and clears the pressed mark, and the start of
// frame 3 lets it up.
void TUiContext::Release(bool* down, bool& pressedSinceFrame, bool& releasePending) {
  if (pressedSinceFrame) {
    releasePending = true;
  } else {
    *down = false;
  }
}

void TUiContext::BeginFrame(int32_t width, int32_t height, double seconds) {
  MakeCurrent();
  ImGuiIO& io = ImGui::GetIO();
  // Releases held back for a press the last frame saw.
  for (size_t i = 0; i < 5; ++i) {
    if (mouseReleasePending_[i] && !mousePressed_[i]) {
      io.MouseDown[i] = false;
      mouseReleasePending_[i] = false;
    }
  }
  for (size_t i = 0; i < 512; ++i) {
    if (keyReleasePending_[i] && !keyPressed_[i]) {
      io.KeysDown[i] = false;
      keyReleasePending_[i] = false;
    }
  }
  io.DisplaySize =
      ImVec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  // The first frame has no predecessor and counts as 1/60 second. ImGui needs a positive step, so
  // a repeated or backward clock gives 0.0001, and a pause of 3 seconds counts as 0.5.
  double dt = lastSeconds_ < 0 ? 1.0 / 60 : seconds - lastSeconds_;
  io.DeltaTime = static_cast<float>(std::clamp(dt, 1e-4, 0.5));
  lastSeconds_ = seconds;
  // Taken before NewFrame, this is the position by which the frame decides what the pointer is
  // over; PointerMovedSinceFrame compares against it.
  framePointerX_ = io.MousePos.x;
  framePointerY_ = io.MousePos.y;
  ImGui::NewFrame();
  // The marks may be cleared only after NewFrame has read the presses, and after the loops above
  // have tested them.
  std::fill(std::begin(mousePressed_), std::end(mousePressed_), false);
  std::fill(std::begin(keyPressed_), std::end(keyPressed_), false);
  inFrame_ = true;
  // ImGui's draw data is invalid from NewFrame until Render, so DrawData answers null in between.
  rendered_ = false;
}

void TUiContext::EndFrame() {
  if (!inFrame_) return;
  MakeCurrent();
  ImGui::Render();
  inFrame_ = false;
  rendered_ = true;
  ++frames_;
  WriteItemPlaces();
}

// With LUMOV_UI_ITEMS naming a file, the places of the named items the
// frame drew are written there ("name left top right bottom" a line, window
// pixels) when they change, so that a driver of the real window (a window test, a
// recording script) can point at a button as a person would. The file is
// replaced whole, never seen half written.
void TUiContext::WriteItemPlaces() {
  const char* file = std::getenv("LUMOV_UI_ITEMS");
  if (file == nullptr || *file == 0) return;
  std::string text;
  char line[64];
  for (const auto& [name, r] : ItemRects()) {
    if (r.frame != ImGui::GetFrameCount()) continue;
    std::snprintf(line, sizeof line, " %d %d %d %d\n", static_cast<int>(r.left),
                  static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
    text += name + line;
  }
  if (text == writtenItems_) return;
  std::string temporary = std::string(file) + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return;
  }
  if (std::rename(temporary.c_str(), file) == 0) writtenItems_ = text;
}

ImDrawData* TUiContext::DrawData() {
  if (!rendered_) return nullptr;
  MakeCurrent();
  return ImGui::GetDrawData();
}

}  // namespace lumov
