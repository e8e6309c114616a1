// The debugger window's source view, used as a person uses it: a character
// stops at a breakpoint, the window shows, and clicks on its buttons, the F10
// key and a click on a line number step it, set a breakpoint and let it go
// on. The ImGui context of a headless display is fed the clicks and keys.
#include "host/ui/source_view.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/host_globals.h"
#include "host/ui/player_ui.h"
#include "platform/display/virtual_keys.h"
#include "platform/fs/host_fs.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "sound/sound_manager.h"
#include "support/scratch_folder.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

using K = TDisplayEventKind;

const std::vector<std::string> kMover = {
    "function main() {",  // 1
    "  x = 0;",           // 2
    "  y = 10;",          // 3
    "  x = x + 1;",       // 4
    "  y = y + x;",       // 5
    "  x = x * 3;",       // 6
    "  y = y - 1;",       // 7
    "  done = x + y;",    // 8
    "}",                  // 9
};

class TQuietHost final : public TPlayerUiHost {
 public:
  void Exit() override {}
  bool Booting() override { return false; }
  void PauseResume() override {}
  int32_t DrawMethod() override { return 1; }
  void SetDrawMethod(int32_t) override {}
  void HelpTopPage() override {}
  void WebPage() override {}
};

class SourceViewTest;
SourceViewTest* current = nullptr;

class SourceViewTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    ResetSoundManager();
    HostState() = THostState{};
    folder_ = FreshTestFolder("source-view");
    std::string text;
    for (const std::string& line : kMover) text += line + "\r\n";
    path_ = (folder_ / "Mover.lumov").string();
    std::ofstream(path_, std::ios::binary) << text;
    auto cls = std::make_unique<TRTTI>("Mover");
    cls->SetSrc(KernelPathFromHost(path_));
    mover_ = static_cast<TRTTI*>(classes_->Add(std::move(cls)));
    sources_.push_back(text);
    CompileClass(*mover_, sources_.back(), true);
    ASSERT_TRUE(mover_->compiled);

    TDisplayOptions options;
    options.clientWidth = 800;
    options.clientHeight = 600;
    display_ = CreateHeadlessDisplay(options);
    ui_ = std::make_unique<TPlayerUi>(*display_, host_, UiFontFile());
    ui_->Install();
    Frame();
    current = this;
    SourceDebugger().Install(&frontEnd_);
  }
  void TearDown() override {
    SourceDebugger().Reset();
    current = nullptr;
    ui_.reset();
    HostState() = THostState{};
    CompilerTest::TearDown();
  }

  void Frame() {
    seconds_ += 1.0 / 60;
    ui_->Frame(seconds_);
  }
  void Send(TDisplayEvent e) {
    ui_->Feed(e);
    Frame();
  }
  void Click(const std::string& name) {
    TUiItemRect r;
    ASSERT_TRUE(FindItemRect(name, r)) << name << " was never drawn";
    for (K kind : {K::kMouseMove, K::kMouseDown, K::kMouseUp}) {
      TDisplayEvent e;
      e.kind = kind;
      e.x = static_cast<int32_t>(r.CentreX());
      e.y = static_cast<int32_t>(r.CentreY()) - display_->TopBand();
      e.button = kind == K::kMouseMove ? 0 : kMouseLeft;
      Send(e);
    }
  }
  void Tap(int32_t vk) {
    for (K kind : {K::kKeyDown, K::kKeyUp}) {
      TDisplayEvent e;
      e.kind = kind;
      e.key = vk;
      display_->Inject(e);
      struct TForward : TDisplayEventHandler {
        TPlayerUi* ui;
        void OnDisplayEvent(const TDisplayEvent& ev) override { ui->Feed(ev); }
      } forward;
      forward.ui = ui_.get();
      display_->DispatchEvents(forward);
      Frame();
    }
  }

  // The window's message loop while stopped: a frame, then the next of the
  // person's actions (none left: the window closes and the program goes on).
  static void Show() { current->ui_->ShowDebugger(); }
  static bool HandleMessage() {
    SourceViewTest& t = *current;
    t.Frame();
    t.Frame();
    if (t.actions_.empty()) return false;
    if (t.seenStop_ != SourceDebugger().StopCount()) {
      t.seenStop_ = SourceDebugger().StopCount();
      t.lines_.push_back(SourceDebugger().LastStop().line);
    }
    auto action = t.actions_.front();
    t.actions_.pop_front();
    action();
    return true;
  }

  void RunMain() {
    TValue self = NullValue();
    SetObject(self, NewInstance(mover_));
    TProcess* p = CreateProcess(ObjectOf(self), "main");
    RunToEnd(p);
    Destroy(p);
    SetNull(self);
  }

  std::filesystem::path folder_;
  std::string path_;
  TRTTI* mover_ = nullptr;
  TQuietHost host_;
  std::unique_ptr<TDisplay> display_;
  std::unique_ptr<TPlayerUi> ui_;
  double seconds_ = 0;
  TWindowDebugFrontEnd frontEnd_{Show, HandleMessage};
  std::deque<std::function<void()>> actions_;
  std::vector<int32_t> lines_;
  int64_t seenStop_ = 0;
};

TEST_F(SourceViewTest, ClicksAndKeysStepTheStoppedCharacterAndSetBreakpoints) {
  SourceDebugger().SetBreakpoints(path_, {{4}});
  actions_ = {
      [&] { Click("source:StepOver"); },  // at 4: to 5
      [&] { Tap(0x79); },                 // F10 at 5: to 6
      [&] {
        Click("source:line8");  // a breakpoint on line 8, by its number
        Frame();
        Click("source:Continue");
      },
      [&] { Click("source:Continue"); },  // at 8
  };
  RunMain();
  EXPECT_EQ(lines_, (std::vector<int32_t>{4, 5, 6, 8}));
  EXPECT_TRUE(ui_->DebuggerOpen());
  std::vector<TBreakpoint> breakpoints = SourceDebugger().Breakpoints();
  ASSERT_EQ(breakpoints.size(), 2u);
  EXPECT_EQ(breakpoints[1].line, 8);
}

// A value in the Variables view, edited as a person edits it: a click on
// y opens a field, a call typed there is refused (y keeps its value), a
// number typed there is y's value from then on, and the game goes on with it.
TEST_F(SourceViewTest, AClickOnAValueEditsItWithANumberAndRefusesACall) {
  SourceDebugger().SetBreakpoints(path_, {{4}, {8}});
  auto type = [&](const char* text) {
    TDisplayEvent e;
    e.kind = K::kTextInput;
    std::snprintf(e.text, sizeof e.text, "%s", text);
    Send(e);
  };
  auto clear = [&] {
    for (int i = 0; i < 12; ++i) Tap(0x08);  // Backspace
  };
  std::string afterCall, afterNumber, atEight;
  actions_ = {
      [&] {
        Click("source:value:y");
        Frame();
        clear();
        type("step(1)");
        Tap(0x0D);
        afterCall = SourceDebugger().Evaluate("y", 0).value.value;
        clear();
        type("42");
        Tap(0x0D);
        afterNumber = SourceDebugger().Evaluate("y", 0).value.value;
        Click("source:Continue");
      },
      [&] {
        atEight = SourceDebugger().Evaluate("y", 0).value.value;  // y = 42 + 1 - 1
        Click("source:Continue");
      },
  };
  RunMain();
  EXPECT_EQ(afterCall, "10");
  EXPECT_EQ(afterNumber, "42");
  EXPECT_EQ(atEight, "42");
  EXPECT_EQ(lines_, (std::vector<int32_t>{4, 8}));
}

}  // namespace
}  // namespace lumov::testing
