// The menu table drives the menu bar and the shortcuts: every item the table
// shows is drawn where a person finds it, hidden items never are, and each
// shortcut does what its row says, headless as in a window.
#include "host/ui/menu_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "host/host_globals.h"
#include "host/ui/main_menu.h"
#include "host/ui/player_ui.h"
#include "platform/display/virtual_keys.h"
#include "resources/files/kernel_files.h"
#include "runtime/vm/catalogue.h"
#include "sound/sound_manager.h"

namespace lumov {
namespace {

using K = TDisplayEventKind;

// Stands in for the player behind the menus. Actions only raise a counter, while settings such as
// the scale are kept and given back, so a test can see both that a row acted and what it set.
class TCountingHost final : public TPlayerUiHost {
 public:
  int exits = 0, pauses = 0, helps = 0, webPages = 0, shots = 0, gifs = 0, saves = 0;
  int32_t method = 1, scale = 1;
  bool full = false, device = true;
  void Exit() override { ++exits; }
  bool Booting() override { return false; }
  void PauseResume() override { ++pauses; }
  int32_t DrawMethod() override { return method; }
  void SetDrawMethod(int32_t m) override { method = m; }
  void HelpTopPage() override { ++helps; }
  void WebPage() override { ++webPages; }
  bool SoundDevice() override { return device; }
  int32_t Scale() override { return scale; }
  void SetScale(int32_t s) override { scale = s; }
  bool FullScreen() override { return full; }
  void SetFullScreen(bool on) override { full = on; }
  void Screenshot() override { ++shots; }
  void ToggleGif() override { ++gifs; }
  void SaveWindowState() override { ++saves; }
};

class MenuTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whether sound is on outlives a test, and one test below ends with it off.
    ResetSoundManager();
    HostState() = THostState{};
    TDisplayOptions options;
    options.clientWidth = 640;
    options.clientHeight = 480;
    display = CreateHeadlessDisplay(options);
    ui = std::make_unique<TPlayerUi>(*display, host, UiFontFile());
    ui->Install();
    // Items have a place only once they are drawn, so one frame runs before a test looks for the
    // menu bar.
    Frame();
  }
  void TearDown() override {
    // The interface was built on the display and goes before it; the setting and the language
    // below outlive the fixture and are put back for the next test.
    ui.reset();
    SetSetting("statusBar", "1");
    SetCatalogueLanguage(TLanguage::kOriginal);
  }
  void Frame() {
    seconds += 1.0 / 60;
    ui->Frame(seconds);
  }
  void Send(TDisplayEvent e) {
    // Each event gets a frame of its own, so a press and its release are never seen in the same
    // frame.
    ui->Feed(e);
    Frame();
  }
  // Clicks an item at the place where it was drawn. If it has none, ASSERT_TRUE leaves only this
  // helper, and the calling test goes on.
  void PointAt(const std::string& name) {
    TUiItemRect r;
    ASSERT_TRUE(FindItemRect(name, r)) << name << " was never drawn";
    TDisplayEvent e;
    e.kind = K::kMouseMove;
    e.x = static_cast<int32_t>(r.CentreX());
    // Item places count from the top of the whole window, mouse events from the picture below the
    // top band. With a band of 20 rows, a centre at 10 is sent as -10.
    e.y = static_cast<int32_t>(r.CentreY()) - display->TopBand();
    Send(e);
    e.kind = K::kMouseDown;
    e.button = kMouseLeft;
    Send(e);
    e.kind = K::kMouseUp;
    Send(e);
  }

  TCountingHost host;
  std::unique_ptr<TDisplay> display;
  std::unique_ptr<TPlayerUi> ui;
  double seconds = 0;
};

// Whether a row is inside a menu of the bar that is shown.
bool ShownAllTheWay(const TMenuRow& row) {
  // Climbs from the row to its bar entry, whose parent is the empty string. One hidden step hides
  // everything below it, and a popup menu is not part of the bar at all.
  for (const TMenuRow* at = &row; at; at = *at->parent ? FindMenuRow(at->parent) : nullptr) {
    if (!MenuRowShown(*at) || (at->flags & kMenuPopup)) return false;
  }
  return true;
}

TEST_F(MenuTableTest, EveryShownItemIsDrawnInItsMenuAndNoHiddenOneIs) {
  std::set<std::string> seen;
  for (const TMenuRow& bar : MenuTable()) {
    if (*bar.parent || !ShownAllTheWay(bar)) continue;
    PointAt(std::string("menu:") + bar.id);
    for (const TMenuRow& row : MenuTable()) {
      // Only direct children are looked for, since submenus are not opened here. The std::string
      // makes this a comparison of the text and not of two pointers.
      if (bar.id != std::string(row.parent) || !ShownAllTheWay(row)) continue;
      if (row.flags & kMenuSeparator) continue;
      TUiItemRect r;
      EXPECT_TRUE(FindItemRect(std::string("menu:") + row.id, r)) << row.id;
      seen.insert(row.id);
    }
    PointAt(std::string("menu:") + bar.id);  // closes it again
  }
  for (const char* id : {"SoundOpt", "D3", "B1", "saveWnd", "H2", "Find1", "LumovT1", "About1",
                         "Exit1", "Language1", "windowScale", "fullScreen"}) {
    // The loop above follows the table, so it would pass even if a row were hidden there by
    // mistake; these ids must have been met.
    EXPECT_EQ(seen.count(id), 1u) << id;
  }
  for (const char* id : {"F1", "O2", "R1", "W1", "P1", "D2", "C4", "Full1", "N7"}) {
    TUiItemRect r;
    // By now each shown menu of the bar has been opened once, so a hidden item had its chance to
    // appear.
    EXPECT_FALSE(FindItemRect(std::string("menu:") + id, r)) << id;
  }
}

TEST_F(MenuTableTest, ShortcutsDoWhatTheirRowsSayHiddenItemsIncluded) {
  struct TCase {
    TMenuKey key;
    const char* what;
    int* counter;
  };
  // Function keys follow one another, so kVkF1 + 2 is F3, + 5 is F6 and + 7 is F8.
  const TCase cases[] = {
      {{kVkF1}, "help", &host.helps},
      {{kVkF1 + 2}, "pause", &host.pauses},
      {{kVkF1 + 5}, "screenshot", &host.shots},
      {{kVkF1 + 7}, "gif", &host.gifs},
  };
  for (const TCase& c : cases) {
    int before = *c.counter;
    EXPECT_TRUE(ui->Menu().Shortcut(c.key.key, c.key.ctrl, c.key.shift, c.key.alt)) << c.what;
    EXPECT_EQ(*c.counter, before + 1) << c.what;
  }
  EXPECT_TRUE(ui->Menu().Shortcut(kVkF1 + 10, false, false, false));
  EXPECT_TRUE(host.full);
  EXPECT_TRUE(ui->Menu().Shortcut(kVkF1 + 9, true, false, false));
  EXPECT_TRUE(ui->DebuggerOpen());
  EXPECT_TRUE(ui->Menu().Shortcut('Q', true, false, false));
  EXPECT_TRUE(ui->FindOpen());
  // F9, F2 and Ctrl+F11 belong to hidden items that do nothing.
  for (TMenuKey quiet : {TMenuKey{kVkF1 + 8}, TMenuKey{kVkF1 + 1}, TMenuKey{kVkF1 + 10, true}}) {
    // True means that the key was taken, even though its row does nothing; the game does not get
    // it.
    EXPECT_TRUE(ui->Menu().Shortcut(quiet.key, quiet.ctrl, false, false));
  }
  // The counters only go up, so the sum is 0 only if none of the three was touched.
  EXPECT_EQ(host.exits + host.webPages + host.saves, 0);
  // A key no row has reaches the game.
  EXPECT_FALSE(ui->Menu().Shortcut('Q', false, false, false));
  // The modifiers must match too: F3 alone pauses, Shift+F3 belongs to no row.
  EXPECT_FALSE(ui->Menu().Shortcut(kVkF1 + 2, false, true, false));

  // Headless there are no windows, and the same rows still answer.
  TMenuContext headless{host, nullptr};
  EXPECT_TRUE(RunMenuShortcut(headless, kVkF1 + 2, false, false, false));
  // One pause came from the table of cases above and one from this call without an interface.
  EXPECT_EQ(host.pauses, 2);
  // Ctrl+F10 opens the debugger when there is an interface; with none, the key still counts as
  // handled.
  EXPECT_TRUE(RunMenuShortcut(headless, kVkF1 + 9, true, false, false));
}

TEST_F(MenuTableTest, ShortcutTextsAreThoseTheMenusShow) {
  EXPECT_EQ(ShortcutText(FindMenuRow("H2")->shortcut), "F1");
  EXPECT_EQ(ShortcutText(FindMenuRow("Find1")->shortcut), "Ctrl+Q");
  EXPECT_EQ(ShortcutText(FindMenuRow("D2")->shortcut), "Ctrl+F10");
  // A row without a shortcut gives an empty text.
  EXPECT_EQ(ShortcutText(FindMenuRow("SoundOpt")->shortcut), "");
  // The drawing methods say what they mean when the pointer rests on them.
  for (const char* id : {"Draw_A", "Draw_B", "Draw_C", "saveWnd"}) {
    // Has to stop the test on a missing tip, because the next line builds a string from the
    // pointer.
    ASSERT_NE(FindMenuRow(id)->tip, nullptr) << id;
    EXPECT_GT(std::string(FindMenuRow(id)->tip).size(), 20u) << id;
  }
}

TEST_F(MenuTableTest, WithoutASoundDeviceSoundIsUntickedAndCannotBeChosen) {
  host.device = false;
  TMenuContext context{host, ui.get()};
  const TMenuRow& sound = *FindMenuRow("SoundOpt");
  EXPECT_FALSE(MenuRowEnabled(sound, context));
  EXPECT_FALSE(sound.checked(context));
  EXPECT_FALSE(ClickMenuRow(context, "SoundOpt"));
  // The tick went away because of the device, not the setting: the refused click left sound
  // switched on.
  EXPECT_TRUE(SoundEnabled());
  // The context refers to the host and does not copy it, so the same context sees the device come
  // back.
  host.device = true;
  EXPECT_TRUE(sound.checked(context));
  // With a device the click is accepted and turns sound, which was on, off.
  EXPECT_TRUE(ClickMenuRow(context, "SoundOpt"));
  EXPECT_FALSE(SoundEnabled());
}

TEST_F(MenuTableTest, OptionsLanguageChangesTheCaptionsAndIsRemembered) {
  // Goes the way a person does: open the menu, rest on the language entry, then click in the
  // submenu that this opens.
  auto choose = [&](const char* item) {
    PointAt("menu:O3");
    TUiItemRect sub;
    ASSERT_TRUE(FindItemRect("menu:Language1", sub));
    TDisplayEvent e;
    e.kind = K::kMouseMove;
    e.x = static_cast<int32_t>(sub.CentreX());
    e.y = static_cast<int32_t>(sub.CentreY()) - display->TopBand();
    Send(e);
    // One more frame, so that the submenu's items have been drawn and PointAt can find them.
    Frame();
    PointAt(item);
  };
  choose("menu:langJapanese");
  // One click has to reach three places: the current language, the stored setting and the
  // captions.
  EXPECT_EQ(CurrentLanguage(), TLanguage::kJapanese);
  EXPECT_EQ(GetSetting("language"), "japanese");
  EXPECT_EQ(MenuCaption(*FindMenuRow("SoundOpt")), "サウンド(S)");
  EXPECT_EQ(MenuCaption(*FindMenuRow("About1")), "About..");  // a caption that stays
  // The others as the menu's own click does them.
  EXPECT_TRUE(ui->Menu().Click("langEnglish"));
  EXPECT_EQ(CurrentLanguage(), TLanguage::kEnglish);
  EXPECT_EQ(MenuCaption(*FindMenuRow("SoundOpt")), "Sound");
  EXPECT_TRUE(ui->Menu().Click("langOriginal"));
  EXPECT_EQ(GetSetting("language"), "original");
  EXPECT_EQ(CurrentLanguage(), TLanguage::kOriginal);
}

TEST_F(MenuTableTest, TheBrowserLeavesOutWhatOnlyTheDesktopCanDo) {
  struct TCase {
    const char* id;
    bool desktop, browser;
  };
  // P1 is hidden in both, which shows that leaving the browser does not bring back a row the table
  // hides.
  const TCase cases[] = {
      {"Exit1", true, false},     {"windowScale", true, false}, {"fullScreen", true, false},
      {"screenshot", true, true}, {"recordGif", true, false},   {"watchClasses", true, false},
      {"saveWnd", true, false},   {"SoundOpt", true, true},     {"About1", true, true},
      {"H2", true, true},         {"P1", false, false},
  };
  for (const TCase& c : cases) {
    const TMenuRow* row = FindMenuRow(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(MenuRowShownIn(*row, false), c.desktop) << c.id;
    EXPECT_EQ(MenuRowShownIn(*row, true), c.browser) << c.id;
  }
}

TEST_F(MenuTableTest, EveryRowHasAnIdAndAParentThatIsInTheTable) {
  std::set<std::string> ids;
  for (const TMenuRow& row : MenuTable()) {
    // insert reports false for an id already met. Rows are looked up by id, so of two with the
    // same one a lookup could give only one.
    EXPECT_TRUE(ids.insert(row.id).second) << "twice: " << row.id;
    EXPECT_STRNE(row.key, "") << row.id;
    // An empty parent marks an entry of the bar itself and has nothing to look up.
    if (*row.parent) {
      EXPECT_NE(FindMenuRow(row.parent), nullptr) << row.id;
    }
  }
}

}  // namespace
}  // namespace lumov
