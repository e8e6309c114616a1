/*
 * Runs the player's ImGui layer over the game picture. Input arrives through Feed, which offers an
 * event to ImGui first and passes key presses it leaves alone to the debugger and the menu
 * shortcuts. The Show and Report methods mainly store state, and Frame draws the open windows from
 * it in one pass. FitBands ties this to the window by reserving strips above and below the
 * picture. Install lends the display and the dialog backend pointers into this object, which
 * Uninstall takes back.
 */
#include "host/ui/player_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "host/ui/captions.h"
#include "host/ui/debugger_state.h"
#include "host/ui/kernel_window.h"
#include "host/ui/source_view.h"
#include "platform/core/text_codec.h"
#include "platform/display/virtual_keys.h"
#include "resources/files/kernel_files.h"
#include "runtime/vm/process.h"
#include "sound/sound_calibration.h"
#include "sound/sound_manager.h"

namespace lumov {

TPlayerUi::TPlayerUi(TDisplay& display, TPlayerUiHost& host, const std::string& fontFile)
    : display_(display), host_(host), context_(fontFile), menu_(TMenuContext{host, this}) {}

// The display and the dialog backend may still hold pointers to context_ and dialogs_, which are
// destroyed right after this body.
TPlayerUi::~TPlayerUi() {
  Uninstall();
}

int32_t TPlayerUi::MenuBarHeight() const {
  return static_cast<int32_t>(std::ceil(context_.LineHeight()));
}

// The line height is rounded up to whole pixels and two are added: 16.25 gives 17 + 2 = 19. A
// hidden bar has no height, so callers need no case of their own for it.
int32_t TPlayerUi::StatusBarHeight() const {
  return statusBar_ ? static_cast<int32_t>(std::ceil(context_.LineHeight())) + 2 : 0;
}

void TPlayerUi::FitBands() {
  int32_t top = display_.FullScreen() ? 0 : MenuBarHeight();
  int32_t bottom = display_.FullScreen() ? 0 : StatusBarHeight();
  // The error panel is docked below the game: the window grows by it.
  if (!display_.FullScreen() && errors_.Shown())
    bottom += TErrorPanel::Height(context_.LineHeight());
  // Frame comes through here each time, so SetBands is called only on a real difference.
  if (display_.TopBand() != top || display_.BottomBand() != bottom) display_.SetBands(top, bottom);
}

void TPlayerUi::Install() {
  if (installed_) return;
  installed_ = true;
  // Read before FitBands, so the first bands already suit a hidden bar. Only "0" hides it; a
  // missing setting leaves it shown.
  if (GetSetting("statusBar") == "0") statusBar_ = false;
  FitBands();
  if (!display_.Headless()) display_.SetOverlay(&context_);
  SetDialogBackend(&dialogs_);
}

void TPlayerUi::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  SetDialogBackend(nullptr);
  if (display_.Overlay() == &context_) display_.SetOverlay(nullptr);
}

void TPlayerUi::SetStatusBarShown(bool shown) {
  statusBar_ = shown;
  SetSetting("statusBar", shown ? "1" : "0");
  FitBands();
  changed_ = true;
}

bool TPlayerUi::ReportError(std::string_view kernelText) {
  changed_ = true;
  // The text goes into the panel before NoteEndedProcess adds the process it ended. Room for a
  // panel that now appears is made by FitBands in the next Frame.
  bool fresh = errors_.Report(kernelText);
  NoteEndedProcess();
  return fresh;
}

// Comparing the run state's count with endedSeen_ lets both ReportError and Frame call this while
// an end is passed on only once. If several processes ended in between, just the last is passed
// on.
void TPlayerUi::NoteEndedProcess() {
  if (RunState().lastEnded.count == endedSeen_) return;
  endedSeen_ = RunState().lastEnded.count;
  errors_.NoteEnded(RunState().lastEnded.message, RunState().lastEnded.className,
                    RunState().lastEnded.methodName);
  changed_ = true;
}

void TPlayerUi::ReloadDone(const std::vector<std::string>& hostFiles) {
  int32_t fixed = errors_.MarkFixed(hostFiles);
  std::string text = CatalogueText("Reloaded");
  for (const std::string& file : hostFiles) {
    text += " " + file.substr(file.find_last_of("/\\") + 1);
  }
  if (fixed > 0) text += CatalogueText(": fixed ") + std::to_string(fixed);
  SetStatusMessage(Cp932ToUtf8(text));
}

void TPlayerUi::ShowAbout() {
  about_ = ActivateAboutBox();
  aboutOpen_ = true;
  changed_ = true;
}

void TPlayerUi::SetLanguage(TLanguage language) {
  SetCatalogueLanguage(language);
  SetSetting("language", LanguageName(language));
  ApplyCaptions();
  changed_ = true;
}

void TPlayerUi::ShowHelp() {
  if (!helpLoaded_) {
    // The flag is set whatever Load finds, so the documentation is read at the first opening only.
    helpLoaded_ = true;
    help_.Load(host_.DocsFolder());
  }
  helpOpen_ = true;
  changed_ = true;
}

void TPlayerUi::ShowFind() {
  ShowHelp();
  // Frame hands this to one drawing of the Help window and then clears it, so the request is not
  // repeated in every frame.
  focusFind_ = true;
}

void TPlayerUi::ShowCalibration() {
  SoundCalibration().Show();
  changed_ = true;
}

bool TPlayerUi::Feed(const TDisplayEvent& event) {
  changed_ = true;
  // A press where the last frame did not see the pointer (it jumped there:
  // a touch, or a move and a press handed out together) is judged by a
  // frame with the pointer in its place, not by what it was over before.
  if (event.kind == TDisplayEventKind::kMouseDown && !context_.InFrame() &&
      context_.LastFrameSeconds() >= 0 &&
      context_.PointerMovedSinceFrame(event, display_.TopBand())) {
    TDisplayEvent move = event;
    move.kind = TDisplayEventKind::kMouseMove;
    move.button = 0;
    context_.Feed(move, display_.TopBand(), display_.ClientSize().y);
    // The extra frame reuses the last frame's time, so ImGui sees the pointer in its new place
    // without its clock moving on. The InFrame test above keeps it from starting inside another
    // frame.
    Frame(context_.LastFrameSeconds());
  }
  bool taken = context_.Feed(event, display_.TopBand(), display_.ClientSize().y);
  // Only presses ImGui did not take are tried as shortcuts. The open debugger comes before the
  // menu, but is passed over while Ctrl or Alt is held.
  if (event.kind == TDisplayEventKind::kKeyDown && !taken) {
    bool ctrl = display_.KeyDown(kVkControl), shift = display_.KeyDown(kVkShift),
         alt = display_.KeyDown(kVkMenu);
    // The source debugger's keys while its window is open.
    if (debuggerOpen_ && !ctrl && !alt && SourceViewKey(event.key, shift)) return true;
    if (menu_.Shortcut(event.key, ctrl, shift, alt)) return true;
  }
  return taken;
}

void TPlayerUi::ReportWarning(std::string_view kernelText) {
  ++warnings_;
  lastWarning_ = Cp932ToUtf8(kernelText);
  changed_ = true;
}

// The first call, or a clock or frame number that went back, only sets a new starting point and
// leaves the shown rate alone. Otherwise the rate is taken over the true span, not a nominal
// second: 75 frames in 1.25 seconds give 60.
void TPlayerUi::MeasureFrameRate(double seconds, int64_t frame) {
  // Frames run over at least a second of the clock, measured again each second.
  if (rateSeconds_ < 0 || seconds < rateSeconds_ || frame < rateFrame_) {
    rateSeconds_ = seconds;
    rateFrame_ = frame;
    return;
  }
  if (seconds - rateSeconds_ < 1) return;
  frameRate_ = static_cast<int32_t>(
      std::lround(static_cast<double>(frame - rateFrame_) / (seconds - rateSeconds_)));
  rateSeconds_ = seconds;
  rateFrame_ = frame;
}

std::vector<TPlayerUi::TStatusPanel> TPlayerUi::StatusPanelTexts() const {
  TStatusPanels panels = host_.StatusPanels();
  std::string warnings;
  if (warnings_ > 0) {
    warnings = std::to_string(warnings_) +
               Cp932ToUtf8(CatalogueText(warnings_ == 1 ? " warning" : " warnings"));
  }
  return {
      {"status:fps", std::to_string(frameRate_) + " fps", kStatusPanelWidth + 6, false},
      {"status:frame", std::to_string(panels.frame), kStatusPanelWidth + 6, false},
      {"status:paused", panels.paused ? Cp932ToUtf8(CatalogueText("Paused")) : "",
       kStatusPanelWidth, false},
      {"status:message", statusMessage_, 0, false},
      {"status:page", Cp932ToUtf8(panels.page), kPagePanelWidth, true},
      {"status:warnings", warnings, kWarningsPanelWidth, true},
  };
}

void TPlayerUi::DrawStatusBar() {
  if (!statusBar_ || display_.FullScreen()) return;
  ImGuiViewport* viewport = ImGui::GetMainViewport();
  float height = static_cast<float>(StatusBarHeight());
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x, viewport->Pos.y + viewport->Size.y - height));
  ImGui::SetNextWindowSize(ImVec2(viewport->Size.x, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2, 2));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_MenuBarBg));
  ImGui::Begin("###statusBar", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav);
  // The panels from the left, the message panel taking what the others
  // leave, the page and warnings panels at the right end; each text is
  // clipped to its panel.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  ImVec2 origin = ImGui::GetWindowPos();
  float width = viewport->Size.x;
  ImU32 edge = ImGui::GetColorU32(ImGuiCol_Border);
  ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
  std::vector<TStatusPanel> panels = StatusPanelTexts();
  float fixed = 0;
  // Each panel brings a gap of 2, the message panel too, though its width counts as 0: 362 + 12 =
  // 374. In a window 640 wide the message then gets 640 - 4 - 374 = 262; a window too narrow gives
  // it 0.
  for (const TStatusPanel& p : panels) fixed += p.width + 2;
  float left = origin.x + 2, right = origin.x + width - 2;
  for (const TStatusPanel& p : panels) {
    float w = p.width > 0 ? p.width : std::max(0.0f, width - 4 - fixed);
    // Right-hand panels fill inwards from the edge, so the first of them in the list, the page,
    // ends up outermost.
    float x0 = p.atRight ? right - w : left;
    ImVec2 a(x0, origin.y + 2), b(x0 + w, origin.y + height - 2);
    draw->AddRect(a, b, edge);
    if (!p.text.empty()) {
      draw->PushClipRect(a, b, true);
      draw->AddText(ImVec2(x0 + 4, origin.y + 2), ink, p.text.c_str());
      draw->PopClipRect();
    }
    ImGui::SetCursorScreenPos(a);
    // What the draw list paints is no ImGui item. This invisible item over the panel gives
    // NoteItem and the hover test something to refer to.
    ImGui::Dummy(ImVec2(w, height - 4));
    NoteItem(p.id);
    if (p.id == std::string("status:warnings") && !lastWarning_.empty() && ImGui::IsItemHovered()) {
      ImGui::SetTooltip("%s", lastWarning_.c_str());
    }
    if (p.atRight) {
      right -= w + 2;
    } else {
      left += w + 2;
    }
  }
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}

void TPlayerUi::Frame(double seconds) {
  FitBands();
  MeasureFrameRate(seconds, host_.StatusPanels().frame);
  // ImGui draws in the window's own pixels: the picture at its scale and
  // the bands, or the whole screen.
  TDisplayPoint window = display_.WindowPixels();
  context_.BeginFrame(window.x, window.y, seconds);
  if (!display_.FullScreen()) menu_.Draw();
  DrawStatusBar();
  if (KernelWindowVisible()) DrawKernelWindow(kernelProgress_);
  // Drawn before the time results and glyph windows because it can raise their flags; a window
  // opened from here then shows in the same frame.
  if (debuggerOpen_) {
    TToolOpeners tools;
    tools.glyph = [this] { ShowGlyph(); };
    tools.calibration = [this] { ShowCalibration(); };
    DrawDebuggerWindow(&debuggerOpen_, &timeResultsOpen_, timeResults_, tools);
  }
  if (timeResultsOpen_) DrawTimeResultsWindow(&timeResultsOpen_, timeResults_);
  if (glyphOpen_) {
    DrawGlyphWindow(&glyphOpen_, glyph_, [this](std::string_view text) { ReportError(text); });
  }
  if (aboutOpen_) DrawAboutWindow(&aboutOpen_, about_, [this] { host_.WebPage(); });
  if (helpOpen_) {
    THelpWindow::TActions actions;
    actions.classFiles = [this] { return host_.PageClassFiles(); };
    actions.openSource = [this](const std::string& file, int32_t line) {
      host_.OpenSource(file, line);
    };
    help_.Draw(&helpOpen_, focusFind_, actions, context_.MonoFont());
    focusFind_ = false;
  }
  DrawCalibrationWindow();
  if (editorWindows_) editorWindows_();
  dialogs_.Draw(display_.TopBand());
  NoteEndedProcess();
  if (errors_.Shown()) {
    TErrorPanel::TActions actions;
    actions.open = [this](const std::string& file, int32_t line) { host_.OpenSource(file, line); };
    actions.restartPage = [this] { host_.RestartPage(); };
    float height = static_cast<float>(TErrorPanel::Height(context_.LineHeight()));
    // The panel sits right above the status bar, in the strip FitBands added for it. Full screen
    // has no strip, so there it covers the bottom of the picture.
    float status = display_.FullScreen() ? 0 : static_cast<float>(StatusBarHeight());
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    errors_.Draw(viewport->Pos.y + viewport->Size.y - status - height, height, actions,
                 context_.MonoFont());
  }
  context_.EndFrame();
  changed_ = false;
}

}  // namespace lumov
