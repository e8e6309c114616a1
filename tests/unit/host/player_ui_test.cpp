// The menus, status bar, shortcuts, dialogs and tool windows, driven the way
// a person drives them: the ImGui context of a headless display is fed mouse
// moves, presses, keys and typed text, frame after frame, and the effect is
// read where the rest of the player reads it.
#include "host/ui/player_ui.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/host_globals.h"
#include "host/ui/debugger_state.h"
#include "host/ui/dialog_natives.h"
#include "host/ui/kernel_window.h"
#include "platform/display/virtual_keys.h"
#include "platform/fonts/font_match.h"
#include "resources/files/kernel_files.h"
#include "runtime/vm/process.h"
#include "sound/sound_calibration.h"
#include "sound/sound_manager.h"

namespace lumov {
namespace {

using K = TDisplayEventKind;

class TFakeHost final : public TPlayerUiHost {
 public:
  int exits = 0, pauses = 0, helps = 0, webPages = 0;
  int32_t method = 1;
  bool booting = false;
  void Exit() override { ++exits; }
  bool Booting() override { return booting; }
  void PauseResume() override { ++pauses; }
  int32_t DrawMethod() override { return method; }
  void SetDrawMethod(int32_t m) override { method = m; }
  void HelpTopPage() override { ++helps; }
  void WebPage() override { ++webPages; }
  void OpenSource(const std::string& file, int32_t line) override {
    opened = file + ":" + std::to_string(line);
  }
  void RestartPage() override { ++restarts; }
  std::string DocsFolder() override { return std::string(LUMOV_BUILD_DIR) + "/Docs"; }
  std::vector<std::string> PageClassFiles() override { return classFiles; }
  std::string opened;
  int restarts = 0;
  std::vector<std::string> classFiles;
};

class PlayerUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSoundManager();
    ResetDialogs();
    HostState() = THostState{};
    TDisplayOptions options;
    options.clientWidth = 640;
    options.clientHeight = 480;
    display = CreateHeadlessDisplay(options);
    ui = std::make_unique<TPlayerUi>(*display, host, UiFontFile());
    ui->Install();
    Frame();
  }
  void TearDown() override {
    ui.reset();
    SetSetting("statusBar", "1");
    HostState() = THostState{};
  }

  void Frame() {
    seconds += 1.0 / 60;
    ui->Frame(seconds);
  }
  // An event as the display hands it out, positions relative to the game
  // screen (the menu bar lies above it, at negative y).
  bool Send(TDisplayEvent e) {
    bool taken = ui->Feed(e);
    Frame();
    return taken;
  }
  TDisplayEvent Mouse(K kind, float x, float windowY) {
    TDisplayEvent e;
    e.kind = kind;
    e.x = static_cast<int32_t>(x);
    e.y = static_cast<int32_t>(windowY) - display->TopBand();
    e.button = kind == K::kMouseMove ? 0 : kMouseLeft;
    return e;
  }
  void ClickAt(float x, float windowY) {
    Send(Mouse(K::kMouseMove, x, windowY));
    Send(Mouse(K::kMouseDown, x, windowY));
    Send(Mouse(K::kMouseUp, x, windowY));
  }
  // Clicks the item of that name (a menu, a menu item or a button).
  void Click(const std::string& name) {
    TUiItemRect r;
    ASSERT_TRUE(FindItemRect(name, r)) << name << " was never drawn";
    ClickAt(r.CentreX(), r.CentreY());
  }
  void Key(int32_t vk, bool down = true) {
    TDisplayEvent e;
    e.kind = down ? K::kKeyDown : K::kKeyUp;
    e.key = vk;
    // The display keeps the key state the shortcuts read.
    display->Inject(e);
    struct TForward : TDisplayEventHandler {
      TPlayerUi* ui;
      void OnDisplayEvent(const TDisplayEvent& ev) override { ui->Feed(ev); }
    } forward;
    forward.ui = ui.get();
    display->DispatchEvents(forward);
    Frame();
  }
  void Tap(int32_t vk) {
    Key(vk, true);
    Key(vk, false);
  }
  void Type(const char* utf8) {
    TDisplayEvent e;
    e.kind = K::kTextInput;
    std::snprintf(e.text, sizeof e.text, "%s", utf8);
    Send(e);
  }

  TFakeHost host;
  std::unique_ptr<TDisplay> display;
  std::unique_ptr<TPlayerUi> ui;
  double seconds = 0;
};

TEST_F(PlayerUi, TheMenuAndStatusBarsLieAroundAGameScreenOfUnchangedSize) {
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{640, 480}));
  EXPECT_EQ(display->TopBand(), ui->MenuBarHeight());
  EXPECT_EQ(display->BottomBand(), ui->StatusBarHeight());
  EXPECT_GT(display->TopBand(), 10);
  EXPECT_GT(display->BottomBand(), 10);
  TUiItemRect file;
  ASSERT_TRUE(FindItemRect("menu:F2", file));
  EXPECT_LT(file.bottom, static_cast<float>(display->TopBand()) + 1);
}

TEST_F(PlayerUi, MenuItemsDoWhatTheySay) {
  struct TCase {
    const char* menu;
    const char* submenu;  // nullptr: the item is in the menu itself
    const char* item;
  };
  // Sound off, then on again.
  Click("menu:O3");
  Click("menu:SoundOpt");
  EXPECT_FALSE(SoundEnabled());
  Click("menu:O3");
  Click("menu:SoundOpt");
  EXPECT_TRUE(SoundEnabled());

  // Drawing method B and C through the submenu.
  for (auto [name, method] : {std::pair{"menu:Draw_B", 2}, std::pair{"menu:Draw_C", 3}}) {
    Click("menu:O3");
    TUiItemRect sub;
    ASSERT_TRUE(FindItemRect("menu:D3", sub));
    Send(Mouse(K::kMouseMove, sub.CentreX(), sub.CentreY()));
    Frame();
    Click(name);
    EXPECT_EQ(host.method, method) << name;
  }

  Click("menu:H1");
  Click("menu:About1");
  EXPECT_TRUE(ui->AboutOpen());
  Click("about:BOK");
  EXPECT_FALSE(ui->AboutOpen());

  Click("menu:H1");
  Click("menu:LumovT1");
  EXPECT_EQ(host.webPages, 1);
  Click("menu:F2");
  Click("menu:Exit1");
  EXPECT_EQ(host.exits, 1);
}

TEST_F(PlayerUi, AClickOrKeyTapBetweenTwoFramesIsNotLost) {
  auto quickClick = [&](const std::string& name) {
    TUiItemRect r;
    ASSERT_TRUE(FindItemRect(name, r)) << name;
    Send(Mouse(K::kMouseMove, r.CentreX(), r.CentreY()));
    ui->Feed(Mouse(K::kMouseDown, r.CentreX(), r.CentreY()));
    ui->Feed(Mouse(K::kMouseUp, r.CentreX(), r.CentreY()));
    Frame();
    Frame();
  };
  quickClick("menu:O3");
  quickClick("menu:SoundOpt");
  EXPECT_FALSE(SoundEnabled());

  TSelectBox& box = SelectBoxWindow();
  ui->Dialogs().ShowSelectBox(box);
  Frame();
  Frame();
  TDisplayEvent key;
  key.key = 0x1B;
  key.kind = K::kKeyDown;
  ui->Feed(key);
  key.kind = K::kKeyUp;
  ui->Feed(key);
  Frame();
  Frame();
  EXPECT_EQ(box.status, 2);
}

TEST_F(PlayerUi, HidingTheStatusBarKeepsTheGameHeightAndStoresTheSetting) {
  int32_t bar = display->BottomBand();
  Click("menu:O3");
  Click("menu:B1");
  EXPECT_FALSE(ui->StatusBarShown());
  EXPECT_EQ(display->BottomBand(), 0);
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{640, 480}));
  EXPECT_EQ(GetSetting("statusBar"), "0");
  Click("menu:O3");
  Click("menu:B1");
  EXPECT_EQ(display->BottomBand(), bar);
  EXPECT_EQ(GetSetting("statusBar"), "1");
}

TEST_F(PlayerUi, AboutIsDisabledWhileBooting) {
  host.booting = true;
  Click("menu:H1");
  Click("menu:About1");
  EXPECT_FALSE(ui->AboutOpen());
}

TEST_F(PlayerUi, ShortcutsOfHiddenItemsStayInForce) {
  Tap(kVkF1 + 2);  // F3
  EXPECT_EQ(host.pauses, 1);
  Tap(kVkF1 + 2);
  EXPECT_EQ(host.pauses, 2);
  Tap(kVkF1);  // F1: the help top page
  EXPECT_EQ(host.helps, 1);
  // Ctrl+F3 and F10 alone do nothing; Ctrl+F10 shows the debugger.
  Key(kVkControl);
  Tap(kVkF1 + 2);
  EXPECT_EQ(host.pauses, 2);
  Key(kVkControl, false);
  Tap(kVkF1 + 9);
  EXPECT_FALSE(ui->DebuggerOpen());
  Key(kVkControl);
  Tap(kVkF1 + 9);
  Key(kVkControl, false);
  EXPECT_TRUE(ui->DebuggerOpen());
}

TEST_F(PlayerUi, TheDebuggersCheckBoxStartsAndStopsTheFrameLoop) {
  ui->ShowDebugger();
  Frame();
  Debugger().SetAutoRun(true);
  Click("debugger:CheckExec");
  EXPECT_FALSE(Debugger().AutoRun());
  Click("debugger:CheckExec");
  EXPECT_TRUE(Debugger().AutoRun());
  // The time analyzer's Stop shows the results with slot 0.
  Click("debugger:Button6");
  Click("debugger:Button5");
  EXPECT_TRUE(ui->TimeResultsOpen());
}

TEST_F(PlayerUi, TheInputBoxTakesTypedTextAndAnswersOkOrCancel) {
  TInputBox& box = InputBoxWindow();
  box.text = "old";
  ui->Dialogs().ShowInputBox(box);
  for (int i = 0; i < 3; ++i) Frame();  // the box appears and takes the keyboard
  EXPECT_EQ(box.status, 0);
  // Typing goes to the box, not to the game.
  TDisplayEvent key;
  key.kind = K::kKeyDown;
  key.key = 'A';
  EXPECT_TRUE(Send(key));
  for (int i = 0; i < 3; ++i) Tap(0x08);  // Backspace
  Type("Hi ");
  Type("日本");
  EXPECT_EQ(box.status, 0);
  Tap(0x0D);  // Enter: OK
  EXPECT_EQ(box.status, 1);
  EXPECT_EQ(box.text, "Hi \x93\xfa\x96\x7b");  // kernel text (CP932)
  EXPECT_FALSE(ui->Dialogs().InputBoxOpen());

  ui->Dialogs().ShowInputBox(box);
  for (int i = 0; i < 3; ++i) Frame();
  Type("x");
  Click("input:Cancel");
  EXPECT_EQ(box.status, 2);
  EXPECT_EQ(box.text, "Hi \x93\xfa\x96\x7b");  // Cancel keeps the text
}

TEST_F(PlayerUi, TheSelectBoxAnswersTheButtonPressedAndEscapeAnswersTwo) {
  TSelectBox& box = SelectBoxWindow();
  box.message = "Save?";
  box.buttons[0] = "Yes";
  box.buttons[1] = "No";
  box.buttons[2] = "Later";
  box.shown[2] = true;
  ui->Dialogs().ShowSelectBox(box);
  Frame();
  Frame();
  Click("select:3");
  EXPECT_EQ(box.status, 3);

  ui->Dialogs().ShowSelectBox(box);
  Frame();
  Frame();
  Tap(0x1B);
  EXPECT_EQ(box.status, 2);
}

TEST_F(PlayerUi, TheTextEditorTakesTypingAndClosesWhenAnotherPlaceIsClicked) {
  TTextEditor& editor = TextEditorWindow();
  editor.x = 40;
  editor.y = 50;
  editor.width = 200;
  editor.height = 80;
  editor.singleLine = false;
  editor.multiLineText = "ab";
  editor.shown = true;
  ui->Dialogs().ShowTextEditor(editor);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(ui->Dialogs().TextEditorActive(editor));
  Type("c");
  EXPECT_EQ(editor.VisibleText(), "abc");
  // A press on the game screen outside the editor takes the keyboard away.
  Send(Mouse(K::kMouseMove, 500, 400));
  Send(Mouse(K::kMouseDown, 500, 400));
  Send(Mouse(K::kMouseUp, 500, 400));
  Frame();
  EXPECT_FALSE(ui->Dialogs().TextEditorActive(editor));
  EXPECT_FALSE(ui->Dialogs().TextEditorOpen());
  EXPECT_EQ(editor.VisibleText(), "abc");  // the text stays readable
}

TEST_F(PlayerUi, APressOverTheMenuBarDoesNotReachTheGame) {
  TUiItemRect file;
  ASSERT_TRUE(FindItemRect("menu:F2", file));
  EXPECT_TRUE(Send(Mouse(K::kMouseMove, file.CentreX(), file.CentreY())));
  EXPECT_TRUE(Send(Mouse(K::kMouseDown, file.CentreX(), file.CentreY())));
  Send(Mouse(K::kMouseUp, file.CentreX(), file.CentreY()));
  // Over the game screen, with the menu closed again.
  Send(Mouse(K::kMouseDown, 300, 300));
  Send(Mouse(K::kMouseUp, 300, 300));
  EXPECT_FALSE(Send(Mouse(K::kMouseMove, 320, 320)));
  EXPECT_FALSE(Send(Mouse(K::kMouseDown, 320, 320)));
}

TEST_F(PlayerUi, APressWhereThePointerJustJumpedIsJudgedWhereItLands) {
  TUiItemRect file;
  ASSERT_TRUE(FindItemRect("menu:F2", file));
  // The last frame saw the pointer over the menu bar ...
  Send(Mouse(K::kMouseMove, file.CentreX() + 200, file.CentreY()));
  // ... then it lands on the game and presses at once (a touch), with no
  // frame between: the press is the game's.
  ui->Feed(Mouse(K::kMouseMove, 300, 300));
  EXPECT_FALSE(ui->Feed(Mouse(K::kMouseDown, 300, 300)));
  EXPECT_FALSE(Send(Mouse(K::kMouseUp, 300, 300)));
  // And the other way: a jump onto the menu bar is the menus'.
  ui->Feed(Mouse(K::kMouseMove, file.CentreX(), file.CentreY()));
  EXPECT_TRUE(ui->Feed(Mouse(K::kMouseDown, file.CentreX(), file.CentreY())));
  Send(Mouse(K::kMouseUp, file.CentreX(), file.CentreY()));
}

TEST_F(PlayerUi, TheErrorPanelCountsRepeatsAndListsTheNewestFirst) {
  EXPECT_TRUE(ui->ReportError("first\nsecond line"));
  EXPECT_TRUE(ui->ReportError("other"));
  EXPECT_FALSE(ui->ReportError("first\nsecond line"));
  Frame();
  const auto& entries = ui->Errors().Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "first\nsecond line");
  EXPECT_EQ(entries[0].count, 2);
  EXPECT_EQ(entries[1].text, "other");
  EXPECT_EQ(entries[1].count, 1);
  EXPECT_TRUE(ui->Errors().visible);
}

TEST_F(PlayerUi, TheErrorPanelIsDockedBelowTheGameAndItsEntriesOpenTheirPlace) {
  const int32_t statusBar = display->BottomBand();
  const std::string report =
      "/home/a/game/Ship.lumov:9:18: Method addScor is not defined.\n"
      "  $hud.addScor(1);\n"
      "                 ^\n"
      "note: did you mean addScore?\n"
      "  at Ship.action (/home/a/game/Ship.lumov:9)";
  ui->ReportError(report);
  Frame();
  Frame();
  // The window grew below the game by the panel; the game kept its size.
  EXPECT_EQ(display->ClientSize(), (TDisplayPoint{640, 480}));
  EXPECT_EQ(display->BottomBand(), statusBar + TErrorPanel::Height(ui->Context().LineHeight()));
  TUiItemRect entry;
  ASSERT_TRUE(FindItemRect("errors:entry0", entry));
  EXPECT_GE(entry.top, static_cast<float>(display->TopBand() + 480));
  const auto& e = ui->Errors().Entries()[0];
  EXPECT_EQ(e.file, "/home/a/game/Ship.lumov");
  EXPECT_EQ(e.line, 9);
  // Clicked, it opens its file at its line; the button starts the page anew.
  Click("errors:entry0");
  EXPECT_EQ(host.opened, "/home/a/game/Ship.lumov:9");
  Click("errors:restart");
  EXPECT_EQ(host.restarts, 1);
  // Hidden, the window gives the room back; the next error shows it again.
  Click("errors:hide");
  Frame();
  EXPECT_EQ(display->BottomBand(), statusBar);
  ui->ReportError("other");
  Frame();
  EXPECT_GT(display->BottomBand(), statusBar);
}

TEST_F(PlayerUi, AnErrorSaysWhichProcessItEndedAndAReloadOfItsFileFixesIt) {
  const std::string report =
      "/g/Ship.lumov:4:3: Zero\n  x = 1 / 0;\n  ^\n  at Ship.action (/g/Ship.lumov:4)";
  RunState().lastEnded = {"Zero", "Ship", "action", RunState().lastEnded.count + 1};
  ui->ReportError(report);
  ui->ReportError("/g/Hud.lumov:2:1: Other");
  Frame();
  ASSERT_EQ(ui->Errors().Entries().size(), 2u);
  EXPECT_EQ(ui->Errors().Entries()[1].ended, "Ship's action ended by this error");
  EXPECT_EQ(ui->Errors().Entries()[0].ended, "");
  ui->ReloadDone({"/g/Ship.lumov"});
  ASSERT_EQ(ui->Errors().Entries().size(), 1u);
  EXPECT_EQ(ui->Errors().Entries()[0].file, "/g/Hud.lumov");
  EXPECT_EQ(ui->StatusMessage(), "Reloaded Ship.lumov: fixed 1");
}

TEST(ErrorPanel, APlaceIsReadFromTheFirstLineOnly) {
  struct TCase {
    const char* text;
    bool found;
    const char* file;
    int32_t line;
  };
  const TCase cases[] = {
      {"/a/b.lumov:12:5: Syntax error\nx\n^", true, "/a/b.lumov", 12},
      {"/a/c:d.lumov:3:1: Stop", true, "/a/c:d.lumov", 3},
      {"no place here", false, "", 0},
      {"Method x is not defined.\n/a/b.lumov:1:1: late", false, "", 0},
      {"/a/b.lumov:x:5: odd", false, "", 0},
  };
  for (const TCase& c : cases) {
    std::string file;
    int32_t line = 0;
    EXPECT_EQ(ReportPlace(c.text, file, line), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(file, c.file) << c.text;
      EXPECT_EQ(line, c.line) << c.text;
    }
  }
}

TEST_F(PlayerUi, MenusAreOpaqueInTheFaceOfTheGamesTextAndCaretsInAMonospacedOne) {
  EXPECT_EQ(UiFontFile(), MatchFontFace(kDefaultFontFamily, false, false).file);
  ui->Context().MakeCurrent();
  for (ImGuiCol c : {ImGuiCol_PopupBg, ImGuiCol_MenuBarBg, ImGuiCol_WindowBg}) {
    EXPECT_EQ(ImGui::GetStyle().Colors[c].w, 1.0f) << c;
  }
  ImFont* mono = ui->Context().MonoFont();
  ASSERT_NE(mono, nullptr);
  // The monospaced face gives "i" and "W" one width; the menus' face does not.
  EXPECT_EQ(mono->CalcTextSizeA(mono->FontSize, 1e9f, 0, "iiii").x,
            mono->CalcTextSizeA(mono->FontSize, 1e9f, 0, "WWWW").x);
  ImFont* face = ImGui::GetIO().Fonts->Fonts[0];
  EXPECT_LT(face->CalcTextSizeA(face->FontSize, 1e9f, 0, "iiii").x,
            face->CalcTextSizeA(face->FontSize, 1e9f, 0, "WWWW").x);
}

TEST_F(PlayerUi, FindSearchesTheDocumentationAndThePagesClasses) {
  const std::string file = std::string(LUMOV_BUILD_DIR) + "/test-scratch/help-" +
                           std::to_string(getpid()) + "/Ship.lumov";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file) << "extends Char;\n\nfunction addScore(n) {\n  score += n;\n}\n";
  host.classFiles = {file};
  // Ctrl+Q: the Help window with the keyboard in its search field.
  Key(kVkControl);
  Tap('Q');
  Key(kVkControl, false);
  ASSERT_TRUE(ui->HelpOpen());
  TUiItemRect field;
  ASSERT_TRUE(FindItemRect("help:find", field));
  Type("addScore");
  Frame();
  // The page's class has it on line 3; clicked, its file opens there.
  const THelpWindow& help = ui->Help();
  std::vector<THelpWindow::THit> hits = help.Find("addScore", host.classFiles);
  auto inClass = std::find_if(hits.begin(), hits.end(), [](const auto& h) { return !h.inPage; });
  ASSERT_NE(inClass, hits.end());
  EXPECT_EQ(inClass->line, 3);
  Click("help:hit" + std::to_string(inClass - hits.begin()));
  EXPECT_EQ(host.opened, file + ":3");
  // A word of the library reference: its page, shown at the line.
  hits = help.Find("_n_randomize", {});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].where, "library.md");
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

TEST_F(PlayerUi, TheHelpWindowListsTheDocumentationReadmeFirst) {
  ui->ShowHelp();
  Frame();
  const auto& pages = ui->Help().Pages();
  ASSERT_GE(pages.size(), 5u);
  EXPECT_EQ(pages[0].name, "README.md");
  EXPECT_EQ(ui->Help().Shown(), "README.md");
  Click("help:page:language.md");
  EXPECT_EQ(ui->Help().Shown(), "language.md");
}

TEST_F(PlayerUi, TheCalibrationWindowsOkEndsTheTestSignal) {
  ui->ShowCalibration();
  Frame();
  ASSERT_TRUE(SoundCalibration().Visible());
  Click("calibration:Button1");
  EXPECT_FALSE(SoundCalibration().Visible());
}

TEST_F(PlayerUi, TheKernelWindowShowsWhileVisibleAndJapaneseCaptionsHaveGlyphs) {
  ShowKernelWindow();
  ui->SetKernelProgress(500);
  Frame();
  TUiItemRect label;
  ASSERT_TRUE(FindItemRect("kernel:label", label));
  // Centred over the window.
  float middle = (display->ClientSize().x) / 2.0f;
  EXPECT_LT(label.left, middle);
  EXPECT_GT(label.right, middle - 100);
  // The font atlas holds kana and kanji (IPA Gothic), so Japanese captions
  // are drawn, not boxes.
  ui->Context().MakeCurrent();
  for (unsigned c : {0x30D5u, 0x65E5u, 0x672Cu}) {  // フ 日 本
    EXPECT_NE(ImGui::GetFont()->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << c;
  }
}

TEST(ScreenCaption, DropsTheAccessKeyMark) {
  EXPECT_EQ(ScreenCaption("E&xit"), "Exit");
  EXPECT_EQ(ScreenCaption("Deploy(&R)"), "Deploy(R)");
  EXPECT_EQ(ScreenCaption("Fish && Chips"), "Fish & Chips");
  // "新規(&N)..." in CP932: a trail byte is never taken for a mark.
  EXPECT_EQ(ScreenCaption("\x90\x56\x8b\x4b(&N)..."), "新規(N)...");
}

}  // namespace
}  // namespace lumov
