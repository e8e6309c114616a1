#include "host/main_window_run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "frontend/snippet_eval.h"
#include "graphics/graphics_natives.h"
#include "host/boot.h"
#include "host/capture.h"
#include "host/console_output.h"
#include "host/design_host.h"
#include "host/frame_loop.h"
#include "host/host_globals.h"
#include "host/hot_reload.h"
#include "host/input_script.h"
#include "host/kernel_settings.h"
#include "host/main_window.h"
#include "host/player_game.h"
#include "host/player_menu_host.h"
#include "host/player_wiring.h"
#include "host/scripted_joysticks.h"
#include "host/sound_host.h"
#include "host/ui/browser_opening.h"
#include "host/ui/captions.h"
#include "host/ui/debugger_state.h"
#include "host/ui/design_session.h"
#include "host/ui/kernel_window.h"
#include "host/ui/page_editor_ui.h"
#include "host/ui/player_ui.h"
#include "host/ui/source_view.h"
#include "host/ui/statistics_line.h"
#include "host/window_natives.h"
#include "host/window_state.h"
#include "pages/project_manager.h"
#include "platform/core/clock.h"
#include "platform/core/frame_pump.h"
#include "platform/core/scope_guard.h"
#include "platform/core/text_codec.h"
#include "platform/display/display.h"
#include "platform/display/virtual_keys.h"
#include "platform/fonts/text_render.h"
#include "platform/fs/host_fs.h"
#include "platform/png/png_codec.h"
#include "platform/shell/shell_open.h"
#include "resources/classes/class_resource.h"
#include "resources/files/kernel_files.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/lib/key_state.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/process.h"
#include "sound/kernel_sequencer.h"
#include "sound/sound_calibration.h"
#include "sound/sound_files.h"

namespace lumov {
namespace {

constexpr uint32_t kWindowTimerMs = 200;
constexpr uint32_t kKernelWindowTimerMs = 100;
// The tool windows are drawn again at least this often while nothing else
// changes (the debugger's caption, the kernel window's bar).
constexpr uint32_t kUiRefreshMs = 100;

class TPlayerEvents;

// What the run's host, its events and its steps share: the display, the
// window, the tool windows (nullptr headless), the page editor (--design),
// whether the window was asked to close, and when the tool windows were last
// drawn. One per run, held by its session.
struct TRunParts {
  TDisplay& display;
  TMainWindow& window;
  TPlayerUi* ui = nullptr;
  TPlayerEvents* events = nullptr;
  TPageEditorUi* editor = nullptr;
  bool closeRequested = false;
  uint32_t lastUiFrameMs = 0;
  int64_t lastUiShownCount = -1;
};

// One ImGui frame when something may have changed, then the window shows
// the picture and the tool windows.
void RefreshUi(TRunParts& run, bool force) {
  if (!run.ui) return;
  uint32_t now = ClockMilliseconds();
  bool due = force || run.ui->Changed() || run.display.ShownCount() != run.lastUiShownCount ||
             now - run.lastUiFrameMs >= kUiRefreshMs;
  if (due) {
    run.ui->Frame(static_cast<double>(ClockCounter()) / 1e9);
    run.lastUiFrameMs = now;
    run.lastUiShownCount = run.display.ShownCount();
  }
  run.display.Flush(due);
}

long double FrameClockNow() {
  // Virtual time is read in whole milliseconds, so that one frame period
  // added to the clock is exactly one period on the frame clock.
  if (VirtualClockOn()) return static_cast<long double>(ClockCounter() / 1'000'000);
  return static_cast<long double>(ClockCounter()) / 1'000'000.0L;
}

class TPlayerFrameHost final : public TFrameHost {
 public:
  TPlayerFrameHost(TMainWindow*& window, TSoundHost& sound, TDisplay& display, TPlayerGame& game)
      : window_(window), sound_(sound), display_(display), game_(game) {}

  long double Now() override { return FrameClockNow(); }
  bool HasRootProcess() override { return RunState().rootProcess != nullptr; }
  void RunRootProcess() override {
    TProcess* root = RunState().rootProcess;
    if (root) Run(root, TFrameLoop::kFrameBudget);
    // Read at once: a page switch after the run destroys the root.
    rootFrameOpen_ = root && RunState().rootProcess == root && root->frame && !root->halted &&
                     !root->yieldRequested;
  }
  bool RootFrameOpen() override { return rootFrameOpen_; }
  void SetDoDraw(int32_t value) override { SetGlobalInt("$_doDraw", value); }
  void ClearDrawList() override {
    if (window_) window_->DrawList().Clear();
  }
  bool PageSwitchPending() override { return game_.PageSwitchPending(); }
  void PerformPendingPage() override { game_.PerformPendingPage(); }
  void TickSequencer() override { sound_.Tick(); }
  bool ApplicationActive() override { return display_.Active(); }
  void Sleep(int32_t ms) override {
    // A reproducible run never waits: its time moves only by frame periods.
    if (VirtualClockOn()) return;
    if (ms <= 0) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
  }
  void DrawAll() override {
    if (window_) window_->DrawAll();
  }
  void Evaluate(std::string_view snippet) override {
    if (RootResource()) lumov::Evaluate(snippet);
  }
  void ConsoleLine(std::string_view text) override { ConsolePrint(text); }
  void ErrorBox(std::string_view text) override { ShowError(text, true); }
  void ShowKernelWindow() override { lumov::ShowKernelWindow(); }
  // While the calibration window is up the game waits: the buzz is ticked
  // and no frame runs.
  bool SoundCalibrationVisible() override {
    TSoundCalibration& calibration = SoundCalibration();
    if (!calibration.Visible()) return false;
    calibration.IdleStep();
    Sleep(TSoundCalibration::kIdleWaitMs);
    return true;
  }
  std::string StatisticsLine() override { return lumov::StatisticsLine(); }

 private:
  TMainWindow*& window_;
  TSoundHost& sound_;
  TDisplay& display_;
  TPlayerGame& game_;
  bool rootFrameOpen_ = false;
};

// Window events during the run.
class TPlayerEvents final : public TDisplayEventHandler {
 public:
  TPlayerEvents(TRunParts& run, TPlayerUiHost& menuHost)
      : run_(run), window_(run.window), display_(run.display), menuHost_(menuHost) {}

  void OnDisplayEvent(const TDisplayEvent& e) override {
    using K = TDisplayEventKind;
    // What the menus and tool windows take (a click on a menu, typing into
    // a box, a shortcut) does not reach the game; a release still ends what
    // a press began in the game.
    bool taken = run_.ui && run_.ui->Feed(e);
    if (e.kind == K::kMouseMove || e.kind == K::kMouseDown) window_.HoldPointer(taken);
    if (taken && e.kind != K::kMouseUp) return;
    // The page editor sees the mouse first (it selects and drags), then the
    // window handles the event as for any page.
    TDesignSession* design = DesignSession();
    switch (e.kind) {
      case K::kMouseMove:
        if (design) design->MouseMove(e.x, e.y, e.buttons);
        window_.MouseMove(e.x, e.y, e.buttons);
        break;
      case K::kMouseDown:
        // Boot is compiling the kernel library; a press cannot reach scripts
        // before it has finished.
        if (HostState().booting) break;
        if (design) {
          design->MouseDown(e.x, e.y, e.button, display_.KeyDown(kVkControl),
                            display_.KeyDown(kVkShift));
        }
        window_.MouseDown(e.x, e.y, e.button, e.buttons);
        break;
      case K::kMouseUp:
        if (design) design->MouseUp(e.x, e.y, e.button);
        window_.MouseUp(e.x, e.y, e.button, e.buttons);
        break;
      case K::kKeyDown:
        if (design && design->Key(e.key, display_.KeyDown(kVkControl), display_.KeyDown(kVkShift),
                                  display_.KeyDown(kVkMenu))) {
          break;
        }
        if (!run_.ui) Shortcut(e.key);
        break;
      case K::kActivate:
      case K::kDeactivate:
        KeyInput().applicationActive = display_.Active();
        break;
      case K::kMoved:
        window_.Moved(e.x, e.y);
        break;
      case K::kResized:
        window_.Resize(true);
        break;
      case K::kExposed:
        window_.Paint();
        break;
      case K::kClose:
        // Unsaved edits of the page: the editor asks first.
        if (run_.editor && run_.editor->AskBeforeClosing()) break;
        run_.closeRequested = true;
        break;
      case K::kMouseWheel:
      case K::kKeyUp:
      case K::kTextInput:
        break;
    }
  }

 private:
  // Without the menus (headless) the menu table's shortcuts still work: F3
  // pauses and resumes, F6 saves a screenshot, F8 starts and stops a GIF
  // recording, F11 enters and leaves full screen. The key state is kept as
  // for every key, so scripts still see them.
  void Shortcut(int32_t key) {
    TMenuContext context{menuHost_, nullptr};
    RunMenuShortcut(context, key, display_.KeyDown(kVkControl), display_.KeyDown(kVkShift),
                    display_.KeyDown(kVkMenu));
  }

  TRunParts& run_;
  TMainWindow& window_;
  TDisplay& display_;
  TPlayerUiHost& menuHost_;
};

// A stop at a source line shows the debugger window and waits in the same
// loop of window messages as the break loop: both are the run's kernel host.
void ShowDebuggerWindowOfRun() {
  KernelHost().ShowDebuggerWindow();
}
bool HandleOneMessageOfRun() {
  return KernelHost().HandleOneMessage();
}
TWindowDebugFrontEnd windowDebugFrontEnd(ShowDebuggerWindowOfRun, HandleOneMessageOfRun);

// The player's host while a run goes on: the console is the host's installed
// before (the player's output, or a test's); besides, the sequencer keeps
// playing through long work, the window stays responsive while booting, and
// pages reach the host's flags and the window's cursor and loading indicator.
class TRunHost final : public TKernelHost {
 public:
  // toolWindows: the debugger window is there, and its break loop waits for
  // its buttons.
  TRunHost(TRunParts& run, bool toolWindows)
      : console_(KernelHost()), run_(run), toolWindows_(toolWindows) {}

  void ConsoleLine(std::string_view text) override { console_.ConsoleLine(text); }
  void ScriptPrint(std::string_view text) override { console_.ScriptPrint(text); }
  // With a window, reports no script waits on go to the error panel too (the
  // console has written them to standard error and the log), and warnings to
  // the status bar; the game keeps running.
  void Warning(std::string_view text) override {
    console_.Warning(text);
    if (onWindow && run_.ui) run_.ui->ReportWarning(text);
  }
  void MessageBox(std::string_view text) override {
    console_.MessageBox(text);
    if (onWindow && run_.ui) run_.ui->ReportError(text);
  }

  void TickSequencer() override { TickKernelSequencer(); }
  void PumpMessagesWhileBooting() override {
    if (!HostState().booting || !run_.events) return;
    run_.display.DispatchEvents(*run_.events);
    RefreshUi(run_, false);
  }
  void RefreshLoadingIndicator() override { run_.window.LoadingIndicator(false); }

  void MoveCursor(int32_t x, int32_t y) override { run_.window.MoveCursor(x, y); }
  void ShowCursor(bool show) override { run_.window.ShowCursor(show); }
  bool CursorPosition(int32_t* x, int32_t* y) override {
    run_.window.GameCursorPosition(x, y);
    return true;
  }

  void LoadingIndicator(bool on) override {
    if (on) {
      run_.window.LoadingIndicator(true);
    } else {
      run_.window.HideLoadingIndicator();
    }
  }
  void ScreenFollowsWindow(bool follow) override { run_.window.SetSizeFollowsWindow(follow); }
  // Scripts read keys through the display's latched poll: a key tapped
  // between two frames is held for one.
  // What the menus and tool windows hold does not reach the game: the mouse
  // buttons while the pointer is over them, the keys while a text field
  // takes them (the poll still takes the key's latch).
  int32_t KeyHold(int32_t virtualKey, bool everyPoll) override {
    int32_t hold = run_.display.KeyHold(virtualKey, everyPoll);
    if (hold == 0 || !run_.ui) return hold;
    bool mouseButton =
        virtualKey == kVkLButton || virtualKey == kVkRButton || virtualKey == kVkMButton;
    return (mouseButton ? run_.ui->PointerTaken() : run_.ui->KeyboardTaken()) ? 0 : hold;
  }
  void NewKeyFrame() override { run_.display.NewKeyFrame(); }

  void ShowDebuggerWindow() override {
    if (toolWindows_ && run_.ui) run_.ui->ShowDebugger();
  }
  bool DebuggerCanWait() override { return toolWindows_; }
  // The break loop: one pass of the window's events and drawing.
  bool HandleOneMessage() override {
    if (!run_.events) return false;
    run_.display.DispatchEvents(*run_.events);
    RefreshUi(run_, false);
    if (run_.closeRequested || KernelSettings().exitRequested) return false;
    run_.display.WaitForEvent(10);
    return true;
  }
  bool DebuggerStopped() override { return Debugger().Stopped(); }
  void StartAutomaticExecution() override { Debugger().SetAutoRun(true); }
  bool StartUpCompleted() override { return HostState().booted; }

  void SetStopped(bool stopped) override { HostState().stopped = stopped; }
  void PageLoaded() override { HostState().scriptError = false; }

  // Message boxes and warnings show on the window too.
  bool onWindow = false;

 private:
  TKernelHost& console_;
  TRunParts& run_;
  bool toolWindows_;
};

bool ReadInputScript(const std::string& path, TInputScript& script) {
  std::optional<std::string> text = ReadFileBytes(KernelPathFromHost(path));
  if (!text) {
    std::fprintf(stderr, "lumov: cannot read the input script %s\n", path.c_str());
    return false;
  }
  std::string error;
  auto events = ParseInputScript(*text, error);
  if (!events) {
    std::fprintf(stderr, "lumov: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  script = TInputScript(std::move(*events));
  return true;
}

enum class TStartResult { kStarted, kBootFailed, kGameFailed };

// The first paint: boot and the start of the game.
TStartResult StartUp(const TPlayerRun& run, const std::string& home, TMainWindow& window,
                     TSoundHost& sound) {
  TPlayerGame& game = run.game ? *run.game : ProjectGame();
  HostState().booting = true;
  StatusText(CatalogueText("Initializing"));
  window.CreateFrameSurface();
  HostState().stopped = true;
  SetSoundProgramDir(run.home);
  sound.LoadToneTable(HostPathFor(ResolvePath("Kernel\\tones.wdt", home)));
  window.PaintWhite();

  std::string error;
  if (!BootKernel(home, error)) {
    HostState().booting = false;
    return TStartResult::kBootFailed;
  }
  WirePlayer(window);
  ApplyCaptions();

  // A game was asked for: the project or page given, or the finished game's
  // project when it exists. A page that does not exist is reported by the
  // page load.
  std::string page;
  std::string project;
  bool gameWanted = !run.page.empty() || !run.project.empty();
  if (!run.project.empty()) {
    project = KernelPathFromHost(run.project);
    page = game.StartPageOfProjectFile(project);
    // The page given stands in for a project that names none.
    if (page.empty()) page = KernelPathFromHost(run.page);
  } else if (!run.page.empty()) {
    page = KernelPathFromHost(run.page);
  } else {
    project = ResolvePath("Usr\\default.lumovprj", home);
    gameWanted = FileExists(project);
    page = game.StartPageOfProject(home);
  }
  if (gameWanted && page.empty()) {
    ShowError(HostPathText(project) + CatalogueText(" names no page to start."), true);
  }
  SetGlobalInt("$_emChar", 1);
  SetGlobalInt("$_editMode", 1);
  HostState().booting = false;
  HostState().booted = true;
  window.Resize(false);
  bool started = false;
  if (!page.empty() && run.design) {
    started = OpenPlayerPage(page, true);
  } else if (!page.empty()) {
    started = game.OpenPage(page);
  }

  window.ApplyCaption(game.ProjectParam("title") + game.ProjectParam("version"));
  window.Display().SetTitle(Cp932ToUtf8(window.Caption()));
  sound.StartUp();
  window.PublishWindowGlobals();
  return gameWanted && !started ? TStartResult::kGameFailed : TStartResult::kStarted;
}

bool SaveScreenshot(const std::string& path, const TPixelBuffer& picture) {
  std::string png = EncodePngPixels(picture.View());
  if (png.empty() || !WriteFileBytes(KernelPathFromHost(path), png)) {
    std::fprintf(stderr, "lumov: cannot write the screenshot %s\n", path.c_str());
    return false;
  }
  return true;
}

// Every process-wide hook the run installs, each set beside what gives it
// back: the members are restored in reverse order when the run ends, by a
// return or by an exception, so wiring and unwiring cannot drift apart.
class TRunWiring {
 public:
  TRunWiring(TRunParts& run, TPlayerEvents& events, TFrameLoop& loop, TPlayerUi* ui)
      : ui_(run.ui, ui),
        events_(run.events, &events),
        closeRequested_(run.closeRequested, false),
        mainWindow_(SetMainWindowFor(run.window)),
        host_(run, ui != nullptr && !run.display.Headless()),
        hostInstalled_(host_),
        windowServices_(SetWindowServicesFor(ui != nullptr && !run.display.Headless())),
        debugger_(InstallDebuggerFor(loop, ui != nullptr)),
        toolWindows_(InstallToolWindowsFor(run, ui)) {
    KeyInput().applicationActive = run.display.Active();
  }

 private:
  using TUndo = TScopeGuard<std::function<void()>>;

  static TUndo SetMainWindowFor(TMainWindow& window) {
    SetMainWindow(&window);
    return TUndo([] { SetMainWindow(nullptr); });
  }
  // With a window, message boxes show on it and ranking opens the browser;
  // the log takes the boxes again after.
  TUndo SetWindowServicesFor(bool onWindow) {
    if (!onWindow) return TUndo([] {});
    host_.onWindow = true;
    InstallBrowserOpening();
    return TUndo([this] {
      UninstallBrowserOpening();
      host_.onWindow = false;
    });
  }
  // With the tool windows the run's host keeps the window alive in the
  // break loop.
  static TUndo InstallDebuggerFor(TFrameLoop& loop, bool withWindows) {
    InstallDebugger(&loop);
    // The source debugger stops in the window unless an editor drives it
    // through the debug port.
    bool sourceInWindow = withWindows && !SourceDebugger().Installed();
    if (sourceInWindow) SourceDebugger().Install(&windowDebugFrontEnd);
    return TUndo([sourceInWindow] {
      if (sourceInWindow) SourceDebugger().Uninstall();
      UninstallDebugger();
    });
  }
  // The menus, dialogs and tool windows take their place on the window.
  static TUndo InstallToolWindowsFor(TRunParts& run, TPlayerUi* ui) {
    if (!ui) return TUndo([] {});
    ui->Install();
    run.lastUiFrameMs = 0;
    run.lastUiShownCount = -1;
    return TUndo([ui] { ui->Uninstall(); });
  }

  TScopedValue<TPlayerUi*> ui_;
  TScopedValue<TPlayerEvents*> events_;
  TScopedValue<bool> closeRequested_;
  TUndo mainWindow_;
  TRunHost host_;
  TKernelHostScope hostInstalled_;
  TUndo windowServices_;
  TUndo debugger_;
  TUndo toolWindows_;
};

std::unique_ptr<TDisplay> OpenDisplay(const TPlayerRun& run,
                                      const std::optional<TWindowState>& saved) {
  TDisplayOptions options;
  options.fullScreen = run.fullScreen;
  options.scale = run.scale;
  // The window where Save Window State left it, at its scale unless --scale
  // says otherwise.
  if (saved && !run.headless) {
    options.left = saved->left;
    options.top = saved->top;
    if (!run.scaleGiven) options.scale = saved->scale;
  }
  if (run.headless) return CreateHeadlessDisplay(options);
  std::string error;
  std::unique_ptr<TDisplay> display = CreateWindowDisplay(options, error);
  if (!display) std::fprintf(stderr, "lumov: cannot open the window: %s\n", error.c_str());
  return display;
}

// The event loop with the frame loop as its idle step, until the window
// closes, a script exits, the frame count has run, or (headless) nothing can
// happen any more. One Step is one pass; false ends the run.
// What a run adds beside the game: capture, hot reload, scripted joysticks.
struct TRunExtras {
  TCapture& capture;
  THotReload& hotReload;
  TScriptedJoysticks* joysticks;
};

class TRunSteps {
 public:
  TRunSteps(const TPlayerRun& run, TInputScript& script, TRunParts& parts, TPlayerEvents& events,
            TFrameLoop& frameLoop, TSoundHost& sound, TRunExtras& extras)
      : run_(run),
        script_(script),
        parts_(parts),
        display_(parts.display),
        window_(parts.window),
        events_(events),
        frameLoop_(frameLoop),
        sound_(sound),
        extras_(extras),
        shown_(parts.display.ShownCount()),
        pastNs_(ClockCounter()),
        lastWindowTimer_(ClockMilliseconds()),
        lastKernelTimer_(lastWindowTimer_) {}

  bool Step() {
    if (run_.frames && frameNumber_ >= *run_.frames) return false;
    // Headless without a frame count and with no page running (none opened,
    // or its root process has ended): nothing can happen any more (no window,
    // no scripted input), so the run is over.
    bool pageRunning = RunState().rootProcess && !RunState().rootProcess->halted;
    if (run_.headless && !run_.frames && !pageRunning && run_.inputPath.empty()) return false;
    int64_t periodNs = int64_t{std::max(KernelSettings().framePeriodMs, 1)} * 1'000'000;
    if (run_.virtualClock) AdvanceVirtualClock(std::chrono::nanoseconds(periodNs));
    int64_t nowNs = ClockCounter();
    sinceFrameNs_ += nowNs - pastNs_;
    pastNs_ = nowNs;
    while (sinceFrameNs_ >= periodNs) {
      ++frameNumber_;
      sinceFrameNs_ -= periodNs;
    }
    sound_.AdvanceDevice();
    WarnAboutScale();
    if (TDesignSession* design = DesignSession()) design->Poll();
    script_.Deliver(frameNumber_, display_, extras_.joysticks);
    bool done = false;
    try {
      display_.DispatchEvents(events_);
      if (parts_.closeRequested || KernelSettings().exitRequested) return false;
      done = frameLoop_.IdleFrame();
    } catch (const std::exception& e) {
      frameLoop_.AppException(e);
    }
    if (parts_.closeRequested || KernelSettings().exitRequested) return false;
    if (display_.ShownCount() != shown_) {
      shown_ = display_.ShownCount();
      // Only a recording takes the picture: asking for it costs a copy.
      if (extras_.capture.Recording()) {
        extras_.capture.FrameShown(display_.Picture().View(), frameLoop_.FrameClock());
      }
    }
    try {
      if (extras_.hotReload.Poll() && parts_.ui)
        parts_.ui->ReloadDone(extras_.hotReload.LastReloadFiles());
    } catch (const std::exception& e) {
      frameLoop_.AppException(e);
    }
    uint32_t nowMs = ClockMilliseconds();
    if (nowMs - lastWindowTimer_ >= kWindowTimerMs) {
      lastWindowTimer_ = nowMs;
      window_.Timer();
    }
    if (nowMs - lastKernelTimer_ >= kKernelWindowTimerMs) {
      lastKernelTimer_ = nowMs;
      if (KernelWindowVisible()) {
        int32_t progress = KernelWindowTimerStep();
        if (parts_.ui) parts_.ui->SetKernelProgress(progress);
      }
    }
    RefreshUi(parts_, false);
    sound_.Timer();
    if (!run_.virtualClock && !HostPacesFrames()) {
      // Wait for the next frame (or the next timer) instead of spinning.
      // Rounded up: the last part of a millisecond is waited for too, not
      // spun through.
      int32_t wait = done ? 10 : static_cast<int32_t>(std::ceil(frameLoop_.MsUntilNextFrame()));
      if (wait > 0) {
        if (run_.headless) {
          std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        } else {
          display_.WaitForEvent(wait);
        }
      }
    }
    return true;
  }

 private:
  // A scale the screen cannot hold (--scale, the menu, a game that grew) is
  // lowered to the largest that fits, and said once.
  void WarnAboutScale() {
    int32_t wanted = display_.TakeCappedScale();
    if (wanted == 0) return;
    TDisplayPoint screen = display_.ScreenSize();
    ConsoleWarning(CatalogueText("warning: ") + "the scale " + std::to_string(wanted) +
                   " does not fit the screen (" + std::to_string(screen.x) + " x " +
                   std::to_string(screen.y) + "): the window shows the game at " +
                   std::to_string(display_.Scale()));
  }

  const TPlayerRun& run_;
  TInputScript& script_;
  TRunParts& parts_;
  TDisplay& display_;
  TMainWindow& window_;
  TPlayerEvents& events_;
  TFrameLoop& frameLoop_;
  TSoundHost& sound_;
  TRunExtras& extras_;
  int64_t shown_;
  int64_t frameNumber_ = 0;
  int64_t pastNs_;
  int64_t sinceFrameNs_ = 0;
  uint32_t lastWindowTimer_;
  uint32_t lastKernelTimer_;
};

// The outputs of the run; false when one of them failed.
bool FinishOutputs(const TPlayerRun& run, TDisplay& display, TSoundHost& sound) {
  bool ok = true;
  if (!run.screenshotPath.empty() && !SaveScreenshot(run.screenshotPath, display.Picture())) {
    ok = false;
  }
  std::string error;
  if (!sound.Close(error)) {
    std::fprintf(stderr, "lumov: %s\n", error.c_str());
    ok = false;
  }
  return ok;
}

// Everything a run holds while its frames run, in the order it is built (and
// torn down in reverse). It lives on the heap, owned by the frame steps: in
// the browser the steps outlive the call that started them.
struct TPlayerSession {
  TPlayerSession(const TPlayerRun& r, TInputScript&& s, std::unique_ptr<TDisplay> d)
      : run(r), script(std::move(s)), display(std::move(d)) {}

  TPlayerRun run;
  TInputScript script;
  std::unique_ptr<TDisplay> display;
  TSoundHost sound;
  std::string soundError;
  bool soundOpen = sound.Open({run.headless, run.recordAudioPath}, soundError);
  TMainWindow* windowRef = nullptr;
  TPlayerFrameHost frameHost{windowRef, sound, *display, run.game ? *run.game : ProjectGame()};
  TFrameLoop frameLoop{frameHost};
  TMainWindow window{*display, &frameLoop};
  TRunParts parts{*display, window};
  // What the menu items and their shortcuts change.
  TPlayerMenuHost menuHost{window, frameLoop, parts.closeRequested};
  TPlayerEvents events{parts, menuHost};
  // The menus, status bar and tool windows, in a window only: headless runs
  // draw nothing over the game and answer every dialog as cancelled.
  std::unique_ptr<TPlayerUi> ui;
  // The page editor (--design): its session and its windows.
  std::unique_ptr<TPlayerDesignHost> designHost;
  std::unique_ptr<TDesignSession> design;
  std::unique_ptr<TPageEditorUi> editor;
  std::optional<TRunWiring> wiring;
  // Joysticks: played by the input script headless or when it has joystick
  // lines, the host's controllers otherwise.
  TScriptedJoysticks scriptedJoysticks;
  std::unique_ptr<TJoystickSource> padJoysticks;
  std::unique_ptr<TCapture> capture;
  THotReload hotReload;
  std::unique_ptr<TRunExtras> extras;
  TStartResult start = TStartResult::kBootFailed;

  ~TPlayerSession() {
    SetJoystickSource(nullptr);
    SetDesignSession(nullptr);
  }
};

}  // namespace

int RunPlayer(const TPlayerRun& run) {
  // Fonts opened by text the game draws are closed however the run ends.
  TScopeGuard closeFonts([] { CloseFonts(); });
  TInputScript script;
  if (!run.inputPath.empty() && !ReadInputScript(run.inputPath, script)) return 1;
  if (run.virtualClock) SetVirtualClock(true);
  std::optional<TWindowState> saved = LoadWindowState(run.home);
  std::unique_ptr<TDisplay> display = OpenDisplay(run, saved);
  if (!display) return 1;

  auto session = std::make_shared<TPlayerSession>(run, std::move(script), std::move(display));
  TPlayerSession& s = *session;
  if (!s.soundOpen) {
    std::fprintf(stderr, "lumov: %s\n", s.soundError.c_str());
    return 1;
  }
  s.windowRef = &s.window;
  // The editor's windows take scripted input headless too.
  if (!s.run.headless || s.run.design) {
    s.ui = std::make_unique<TPlayerUi>(*s.display, s.menuHost, UiFontFile());
  }
  if (s.run.design) {
    s.designHost = std::make_unique<TPlayerDesignHost>(*s.display, s.frameLoop, s.ui.get());
    s.design = std::make_unique<TDesignSession>(*s.designHost);
    SetDesignSession(s.design.get());
    TDesignSession* design = s.design.get();
    s.window.SetPopupMenu([design](int32_t x, int32_t y) { design->RequestPopup(x, y); });
    s.editor = std::make_unique<TPageEditorUi>(*s.design, *s.display, s.ui.get(),
                                               [&parts = s.parts] { parts.closeRequested = true; });
    s.parts.editor = s.editor.get();
  }
  s.wiring.emplace(s.parts, s.events, s.frameLoop, s.ui.get());
  if (saved && s.ui) s.ui->SetStatusBarShown(saved->statusBar);
  s.frameLoop.Install();

  const bool scripted = s.run.headless || s.script.HasJoystickEvents();
  if (scripted) {
    SetJoystickSource(&s.scriptedJoysticks);
  } else {
    s.padJoysticks = MakeSdlJoystickSource();
    SetJoystickSource(s.padJoysticks.get());
  }
  TPlayerUi* uiRef = s.ui.get();
  s.capture = std::make_unique<TCapture>(
      s.run.captureFolder.empty() ? "." : s.run.captureFolder, s.run.virtualClock,
      [uiRef](const std::string& line, const std::string& bar, bool failed) {
        ConsolePrint(Utf8ToCp932(line));
        if (uiRef) uiRef->SetStatusMessage(bar);
        if (failed) std::fprintf(stderr, "lumov: %s\n", line.c_str());
      });
  if (!s.run.recordGifPath.empty()) s.capture->StartGif(s.run.recordGifPath, s.run.gifSeconds);
  s.hotReload.SetOn(s.run.watch);
  s.extras = std::make_unique<TRunExtras>(
      TRunExtras{*s.capture, s.hotReload, scripted ? &s.scriptedJoysticks : nullptr});
  s.menuHost.SetExtras(s.capture.get(), &s.hotReload, s.ui.get(), s.run.home);

  s.start = StartUp(s.run, KernelPathFromHost(s.run.home), s.window, s.sound);
  // A window sized by hand when its state was saved: once the game has its
  // screen, the window takes that size again.
  if (saved && s.ui && saved->width > 0 && saved->height > 0) {
    s.display->ResizeWindow({saved->width, saved->height});
  }
  // A game that did not start ends a headless run (its reason has been
  // shown); a window stays open with the reason until it is closed. Either
  // way the run has failed.
  bool running = s.start == TStartResult::kStarted ||
                 (s.start == TStartResult::kGameFailed && !s.run.headless);
  auto finish = [session] {
    TPlayerSession& s = *session;
    HostState().closing = true;
    bool finished = FinishOutputs(s.run, *s.display, s.sound);
    if (!s.capture->StopGif()) finished = false;
    return s.start == TStartResult::kStarted && finished ? 0 : 1;
  };
  if (!running) return finish();
  auto steps = std::make_shared<TRunSteps>(s.run, s.script, s.parts, s.events, s.frameLoop, s.sound,
                                           *s.extras);
  return PumpFrames([session, steps] { return steps->Step(); }, finish);
}

}  // namespace lumov
