/*
 * Holds the menu table and the rules for reading it: which rows are shown, which are enabled, and
 * what a shortcut or click runs. The small builders fill in rows, and plain functions serve as
 * their tests and actions, reaching the player through the context and the editor through
 * DesignSession and PageEditorUi. Showing and enabling are separate questions: a hidden row can
 * still answer its shortcut. Both RunMenuShortcut and ClickMenuRow pass through MenuRowEnabled,
 * which also asks the menus above a row.
 */
#include "host/ui/menu_table.h"

#include <array>

#include "host/ui/design_session.h"
#include "host/ui/page_editor_ui.h"
#include "host/ui/player_ui.h"
#include "host/ui/player_ui_host.h"
#include "pages/project_manager.h"
#include "platform/display/virtual_keys.h"
#include "runtime/vm/catalogue.h"
#include "sound/sound_manager.h"

namespace lumov {
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

// Function keys have consecutive codes, so F(1) is kVkF1 itself and F(9) is kVkF1 + 8.
constexpr TMenuKey F(int32_t n) {
  return {kVkF1 + n - 1, false, false, false};
}
constexpr TMenuKey Ctrl(int32_t key) {
  return {key, true, false, false};
}

bool NotBooting(TMenuContext& c) {
  return !c.host.Booting();
}
bool HasDevice(TMenuContext& c) {
  return c.host.SoundDevice();
}

// The method is a template argument because the row stores plain function pointers: a lambda
// converts to one only when it captures nothing, and a template constant needs no capture.
// ScaleRow and LanguageRow rely on the same thing.
template <int32_t kMethod>
TMenuRow DrawMethodRow(const char* id, const char* key, const char* tip) {
  return {.id = id,
          .parent = "D3",
          .key = key,
          .checked = [](TMenuContext& c) { return c.host.DrawMethod() == kMethod; },
          .action = [](TMenuContext& c) { c.host.SetDrawMethod(kMethod); },
          .tip = tip};
}

// The flag stands on each scale row as well as on their menu, since MenuRowShown judges a row by
// its own flags and not by its parent's.
template <int32_t kScale>
TMenuRow ScaleRow(const char* id, const char* key) {
  return {.id = id,
          .parent = "windowScale",
          .key = key,
          .flags = kMenuDesktopOnly,
          .checked = [](TMenuContext& c) { return c.host.Scale() == kScale; },
          .action = [](TMenuContext& c) { c.host.SetScale(kScale); }};
}

template <TLanguage kLanguage>
TMenuRow LanguageRow(const char* id, const char* key) {
  return {.id = id,
          .parent = "Language1",
          .key = key,
          .flags = kMenuFixedCaption,
          .checked = [](TMenuContext&) { return CurrentLanguage() == kLanguage; },
          .action =
              [](TMenuContext& c) {
                // Without tool windows there is no ui to take the language, and the choice does
                // nothing.
                if (c.ui) c.ui->SetLanguage(kLanguage);
              }};
}

// Such a row has no action. With a shortcut it still claims the key: RunMenuShortcut finds the
// row, runs nothing and answers true.
TMenuRow Hidden(const char* id, const char* parent, const char* key, TMenuKey shortcut = {}) {
  return {.id = id, .parent = parent, .key = key, .flags = kMenuHidden, .shortcut = shortcut};
}

// Rows of the page editor: hidden at run time, shown while the player hosts
// the editor (lumov --design). Without the editor their actions do nothing.
bool Designing(TMenuContext&) {
  // False in two cases: there is no session, or there is one that is not active. Menus stay shown
  // in the second case, because MenuRowShownIn asks only whether a session exists.
  TDesignSession* s = DesignSession();
  return s && s->Active();
}

// Unless a row passes its own test, it is enabled only while the session is active. Without a
// session the shortcuts of these rows are still claimed: Ctrl+S finds its row, Designing answers
// false, and RunMenuShortcut returns true without running Save.
TMenuRow Design(const char* id, const char* parent, const char* key, TMenuAction action,
                TMenuKey shortcut = {}, TMenuTest enabled = Designing) {
  return {.id = id,
          .parent = parent,
          .key = key,
          .flags = kMenuHidden | kMenuDesign,
          .shortcut = shortcut,
          .enabled = enabled,
          .action = action};
}

// The menu itself carries no enabled test, so that items such as "Open1" and "S2" can be enabled
// while the session is not active; a test here would disable all the items below it.
TMenuRow DesignMenu(const char* id, const char* key) {
  return {.id = id, .parent = "", .key = key, .flags = kMenuHidden | kMenuDesign};
}

// Turns a member function of the session into a plain function that fits TMenuAction; each method
// named in the table makes its own instance. The session is looked up at the time of the call, so
// the table can be built before one exists.
template <void (TDesignSession::*kEdit)()>
void Edit(TMenuContext&) {
  if (TDesignSession* s = DesignSession(); s && s->Active()) (s->*kEdit)();
}

// Asks for the editor's windows but not for an active session. Whether an item may open its window
// while a page runs is left to the row's enabled test.
template <void (TPageEditorUi::*kShow)()>
void Show(TMenuContext&) {
  if (TPageEditorUi* editor = PageEditorUi()) (editor->*kShow)();
}

// Does not ask for Active, unlike Edit: its rows, "EditPage" and "S2", are enabled by Running.
void StopToDesign(TMenuContext&) {
  if (TDesignSession* s = DesignSession()) s->StopToDesign();
}

// Designing comes first because it proves that the session exists; the && then keeps the second
// call from going through a null pointer. CanUndo and CanRedo depend on the same order.
bool CanPaste(TMenuContext& c) {
  return Designing(c) && DesignSession()->CanPaste();
}
bool CanUndo(TMenuContext& c) {
  return Designing(c) && DesignSession()->CanUndo();
}
bool CanRedo(TMenuContext& c) {
  return Designing(c) && DesignSession()->CanRedo();
}
bool Running(TMenuContext&) {
  return DesignSession() && DesignSession()->Running();
}
// Needs a session and an open project file, but not an active session, so pages can be listed or a
// project deployed without Designing being true.
bool HasProject(TMenuContext&) {
  return DesignSession() && !PrjManager().ProjectFile().empty();
}
// Passed to Design in place of its default test, which would grey the item whenever the session is
// not active.
bool Always(TMenuContext&) {
  return true;
}
// Not written as Edit<&TDesignSession::Save> because Save returns a result, which DrawClosePrompt
// uses, and Edit takes only methods that return void.
void Save(TMenuContext&) {
  if (TDesignSession* s = DesignSession(); s && s->Active()) s->Save();
}

// DrawItems draws the line and goes on to the next row before it looks at caption, action or
// shortcut. Further flags are added to kMenuSeparator, so a separator can be hidden or left out
// like other rows.
TMenuRow Separator(const char* id, const char* parent, uint32_t flags = 0) {
  return {.id = id, .parent = parent, .key = "-", .flags = kMenuSeparator | flags};
}

// The menus in the order of the bar; within a menu its items in the order
// they are shown. The menus and items that are hidden at run time keep their
// rows: their captions are set from here, and their shortcuts stay in force
// (F3 pauses and resumes, Ctrl+F10 shows the debugger; F9, F2 and Ctrl+F11
// do nothing).
const std::vector<TMenuRow>& Rows() {
  // Built at the first call and never changed afterwards. The row pointers from FindMenuRow and
  // the span from MenuTable point into this vector, so they hold only as long as nothing adds or
  // removes rows.
  static const std::vector<TMenuRow> rows = {
      // The File menu of the development environment (shown by the page
      // editor).
      DesignMenu("F1", "&File"),
      Hidden("M2", "F1", "Main Menu"),
      Design("N2", "F1", "&New Project", Show<&TPageEditorUi::ShowChooser>, {}, Always),
      Design("P3", "F1", "Add new page to the project", Show<&TPageEditorUi::ShowNewPage>, {},
             HasProject),
      Design("EditPage", "F1", "&Edit Page", StopToDesign, {}, Running),
      Design("RunPage", "F1", "&Run", Edit<&TDesignSession::RunFromStart>),
      Design("Open1", "F1", "&Open Page/Project", Show<&TPageEditorUi::ShowChooser>, {}, Always),
      Design("S4", "F1", "&Save Page", Save, Ctrl('S')),
      Design("A1", "F1", "Save &as..", Show<&TPageEditorUi::ShowChooser>),
      Design("R2", "F1", "Deploy(&R)", Show<&TPageEditorUi::Deploy>, {}, HasProject),
      {.id = "Exit2",
       .parent = "F1",
       .key = "E&xit",
       .flags = kMenuHidden | kMenuDesign,
       .action = [](TMenuContext& c) { c.host.Exit(); }},

      {.id = "F2", .parent = "", .key = "&File", .flags = kMenuNotInDesign},
      {.id = "Exit1",
       .parent = "F2",
       .key = "E&xit",
       .flags = kMenuDesktopOnly,
       .action = [](TMenuContext& c) { c.host.Exit(); }},

      // The hidden Object menu and the design-mode pop-up menu.
      DesignMenu("O2", "&Object"),
      Design("N4", "O2", "&New", Show<&TPageEditorUi::ShowPaletteHere>),
      Design("Cut1", "O2", "Cut(&X)", Edit<&TDesignSession::Cut>, Ctrl('X')),
      Design("C2", "O2", "&Copy", Edit<&TDesignSession::Copy>, Ctrl('C')),
      Design("Paste1", "O2", "&Paste", Edit<&TDesignSession::Paste>, Ctrl('V'), CanPaste),
      Design("Rename1", "O2", "&Rename", Show<&TPageEditorUi::ShowRename>),
      Design("Delete1", "O2", "&Delete", Edit<&TDesignSession::DeleteSelection>,
             {kVkDelete, false, false, false}),
      Design("Undo1", "O2", "&Undo", Edit<&TDesignSession::Undo>, Ctrl('Z'), CanUndo),
      Design("Redo1", "O2", "Re&do", Edit<&TDesignSession::Redo>, Ctrl('Y'), CanRedo),
      {.id = "PM", .parent = "", .key = "PM", .flags = kMenuPopup | kMenuFixedCaption},
      Design("N5", "PM", "&New", Show<&TPageEditorUi::ShowPaletteHere>),
      Design("Cut2", "PM", "Cut(&X)", Edit<&TDesignSession::Cut>),
      Design("C3", "PM", "&Copy", Edit<&TDesignSession::Copy>),
      Design("Paste2", "PM", "&Paste", Edit<&TDesignSession::Paste>, {}, CanPaste),
      Design("Rename2", "PM", "&Rename", Show<&TPageEditorUi::ShowRename>),
      Design("Delete2", "PM", "&Delete", Edit<&TDesignSession::DeleteSelection>),

      // The hidden Run and Window menus.
      DesignMenu("R1", "&Run"),
      Design("S1", "R1", "&Run", Edit<&TDesignSession::RunFromStart>, F(9)),
      {.id = "P1",
       .parent = "R1",
       .key = "&Pause/Resume",
       .flags = kMenuHidden,
       .shortcut = F(3),
       .action = [](TMenuContext& c) { c.host.PauseResume(); }},
      Design("S2", "R1", "&Stop", StopToDesign, F(2), Running),
      Hidden("D1", "R1", "&Debug"),
      DesignMenu("W1", "&Window"),
      Design("projectPages", "W1", "&Pages of the project", Show<&TPageEditorUi::ShowPages>, {},
             HasProject),
      Hidden("P2", "W1", "Frame Manager"),
      Hidden("classl1", "W1", "&Class"),
      Design("insp1", "W1", "Object &Inspector", Show<&TPageEditorUi::ShowInspector>, {}, Always),
      Hidden("E1", "W1", "&Editor"),
      Hidden("T2", "W1", "&Templates"),
      Hidden("C1", "W1", "Glyph(&P)"),
      Hidden("M1", "W1", "Create a new &Map"),
      Hidden("S3", "W1", "&Satellite"),
      Hidden("BGMB1", "W1", "&BGM/SE"),
      Design("glocbl1", "W1", "&Global Variable", Show<&TPageEditorUi::ShowGlobals>, {}, Always),
      Hidden("T1", "W1", "Debug(&X)"),
      Hidden("F3", "W1", "Load Average"),
      Hidden("O1", "W1", "C&onsole", Ctrl(kVkF1 + 10)),
      Hidden("R3", "W1", "&Ranking on the Net"),
      Hidden("V1", "W1", "Memcard"),
      {.id = "D2",
       .parent = "W1",
       .key = "&Debug",
       .flags = kMenuHidden,
       .shortcut = Ctrl(kVkF1 + 9),
       .action =
           [](TMenuContext& c) {
             // Reached by Ctrl+F10 although the row is hidden: kVkF1 + 9 is the tenth function
             // key. Without tool windows the key is claimed and nothing opens.
             if (c.ui) c.ui->ShowDebugger();
           }},

      {.id = "O3", .parent = "", .key = "&Options"},
      {.id = "SoundOpt",
       .parent = "O3",
       .key = "&Sound",
       .enabled = HasDevice,
       .checked = [](TMenuContext& c) { return c.host.SoundDevice() && SoundEnabled(); },
       .action = [](TMenuContext& c) { c.host.SetSound(!SoundEnabled()); },
       .tip = "Plays the game's music and sound effects."},
      {.id = "D3", .parent = "O3", .key = "&Drawing Method"},
      DrawMethodRow<1>("Draw_A", "&A",
                       "A: the frame is drawn into a picture of its own and then shown "
                       "(every method shows the same picture here)."),
      DrawMethodRow<2>("Draw_B", "&B",
                       "B: the frame is drawn straight onto the screen's picture "
                       "(every method shows the same picture here)."),
      DrawMethodRow<3>("Draw_C", "&C",
                       "C: the frame is drawn onto the screen's picture and then copied "
                       "(every method shows the same picture here)."),
      {.id = "B1",
       .parent = "O3",
       .key = "Show Status &Bar",
       .checked = [](TMenuContext& c) { return c.ui && c.ui->StatusBarShown(); },
       .action =
           [](TMenuContext& c) {
             // Reads the present state and sets its opposite. The tick is read from the same
             // place, so the two cannot drift apart.
             if (c.ui) c.ui->SetStatusBarShown(!c.ui->StatusBarShown());
           }},
      Hidden("C4", "O3", "&Code completion"),
      {.id = "saveWnd",
       .parent = "O3",
       .key = "Save Window State",
       .flags = kMenuDesktopOnly,
       .action = [](TMenuContext& c) { c.host.SaveWindowState(); },
       .tip = "Remembers the window's place, size, scale and status bar for the next start."},
      {.id = "Full1", .parent = "O3", .key = "Full", .flags = kMenuHidden | kMenuFixedCaption},
      Hidden("N7", "O3", "Sound Calibration"),
      {.id = "Language1", .parent = "O3", .key = "Language..", .flags = kMenuFixedCaption},
      LanguageRow<TLanguage::kEnglish>("langEnglish", "English"),
      LanguageRow<TLanguage::kJapanese>("langJapanese", "Japanese"),
      LanguageRow<TLanguage::kOriginal>("langOriginal", "Original texts"),
      // The player's own options.
      Separator("extrasSeparator", "O3"),
      {.id = "watchClasses",
       .parent = "O3",
       .key = "Reload edited classes",
       .flags = kMenuDesktopOnly,
       .checked = [](TMenuContext& c) { return c.host.HotReloadOn(); },
       .action = [](TMenuContext& c) { c.host.SetHotReload(!c.host.HotReloadOn()); }},
      {.id = "windowScale", .parent = "O3", .key = "Scale", .flags = kMenuDesktopOnly},
      ScaleRow<1>("windowScale1", "1x"),
      ScaleRow<2>("windowScale2", "2x"),
      ScaleRow<3>("windowScale3", "3x"),
      ScaleRow<4>("windowScale4", "4x"),
      {.id = "fullScreen",
       .parent = "O3",
       .key = "Full Screen",
       .flags = kMenuDesktopOnly,
       .shortcut = F(11),
       .checked = [](TMenuContext& c) { return c.host.FullScreen(); },
       .action = [](TMenuContext& c) { c.host.SetFullScreen(!c.host.FullScreen()); }},
      // In the browser too: the page offers the PNG as a download. Recording
      // a GIF stays on the desktop: its encoder runs on a thread of its own,
      // which the web build has none of.
      {.id = "screenshot",
       .parent = "O3",
       .key = "Screenshot",
       .shortcut = F(6),
       .action = [](TMenuContext& c) { c.host.Screenshot(); }},
      {.id = "recordGif",
       .parent = "O3",
       .key = "Record GIF",
       .flags = kMenuDesktopOnly,
       .shortcut = F(8),
       .checked = [](TMenuContext& c) { return c.host.RecordingGif(); },
       .action = [](TMenuContext& c) { c.host.ToggleGif(); }},

      {.id = "H1", .parent = "", .key = "&Help"},
      {.id = "H2",
       .parent = "H1",
       .key = "&Help top page",
       .shortcut = F(1),
       .action = [](TMenuContext& c) { c.host.HelpTopPage(); }},
      {.id = "Find1",
       .parent = "H1",
       .key = "&Find",
       .shortcut = Ctrl('Q'),
       .action =
           [](TMenuContext& c) {
             if (c.ui) c.ui->ShowFind();
           }},
      {.id = "LumovT1",
       .parent = "H1",
       .key = "&Lumov Web Page",
       .action = [](TMenuContext& c) { c.host.WebPage(); }},
      Separator("N1", "H1", kMenuFixedCaption),
      {.id = "About1",
       .parent = "H1",
       .key = "&About..",
       .flags = kMenuFixedCaption,
       .enabled = NotBooting,
       .action =
           [](TMenuContext& c) {
             // NotBooting keeps this from running while the host is booting; the ui test covers a
             // run without tool windows.
             if (c.ui) c.ui->ShowAbout();
           }},
  };
  return rows;
}

}  // namespace

std::span<const TMenuRow> MenuTable() {
  return Rows();
}

// Compares the text of the ids and returns the first match, so ids must be unique across the whole
// table and not just within a menu: a second row of the same id could not be found, and items
// naming it as parent would be tied to the first.
const TMenuRow* FindMenuRow(std::string_view id) {
  for (const TMenuRow& row : Rows()) {
    if (id == row.id) return &row;
  }
  return nullptr;
}

// Fixes the platform to that of this build; MenuRowShownIn can answer for either one.
bool MenuRowShown(const TMenuRow& row) {
  return MenuRowShownIn(row, kInBrowser);
}

// The order of the tests decides. With a session, "F2" is refused by the first test and "F1"
// accepted by the second before its hidden flag is seen; without one, "F1" falls to the hidden
// test and "F2" passes. So exactly one File menu is on the bar. An accepted design row also skips
// the desktop-only test. Parents are not looked at.
bool MenuRowShownIn(const TMenuRow& row, bool inBrowser) {
  const bool editor = DesignSession() != nullptr;
  if ((row.flags & kMenuNotInDesign) && editor) return false;
  if ((row.flags & kMenuDesign) && editor) return true;
  if (row.flags & kMenuHidden) return false;
  if (inBrowser && (row.flags & kMenuDesktopOnly)) return false;
  return true;
}

// Climbs from the row to the bar, and one refusal on the way settles it. "windowScale2" asks
// itself, then "windowScale", then "O3", whose empty parent ends the climb with true. The hidden
// flag plays no part, which is what keeps the shortcuts of hidden rows working.
bool MenuRowEnabled(const TMenuRow& row, TMenuContext& context) {
  // A cycle in the table cannot hang the lookup: a menu lies at most as
  // deep as the table is long.
  const TMenuRow* at = &row;
  for (size_t depth = 0; at && depth <= Rows().size(); ++depth) {
    if (kInBrowser && (at->flags & kMenuDesktopOnly)) return false;
    if (at->enabled && !at->enabled(context)) return false;
    if (*at->parent == '\0') return true;
    at = FindMenuRow(at->parent);
  }
  // Two ways lead here. A parent id that the table lacks leaves at null, and the row counts as
  // enabled; a cycle uses up the steps with at still set, and the row counts as disabled.
  return at == nullptr;
}

// Ctrl with kVkF1 + 9 gives "Ctrl+" and then 9 + 1, so "Ctrl+F10". The modifiers have a fixed
// order: Ctrl, Shift, Alt.
std::string ShortcutText(const TMenuKey& key) {
  if (key.key == 0) return {};
  std::string text;
  if (key.ctrl) text += "Ctrl+";
  if (key.shift) text += "Shift+";
  if (key.alt) text += "Alt+";
  if (key.key >= kVkF1 && key.key < kVkF1 + 24) {
    text += "F" + std::to_string(key.key - kVkF1 + 1);
  } else {
    // Letters and digits have virtual-key codes equal to their ASCII characters, capitals for the
    // letters, so the code can be written as a character. Other keys outside the function keys
    // appear as "#" and their decimal code.
    bool named = (key.key >= 'A' && key.key <= 'Z') || (key.key >= '0' && key.key <= '9');
    text += named ? std::string(1, static_cast<char>(key.key)) : "#" + std::to_string(key.key);
  }
  return text;
}

bool RunMenuShortcut(TMenuContext& context, int32_t key, bool ctrl, bool shift, bool alt) {
  for (const TMenuRow& row : Rows()) {
    const TMenuKey& k = row.shortcut;
    // Modifiers must match exactly: Ctrl+Shift+S does not run the row of Ctrl+S. The test for key
    // 0 passes over rows without a shortcut, which would otherwise match a key of 0.
    if (k.key == 0 || k.key != key || k.ctrl != ctrl || k.shift != shift || k.alt != alt) continue;
    // This comes before the enabled test so that the browser keeps the key: the search goes on,
    // and with no other match the answer is false. MenuRowEnabled would refuse the row too, but
    // the key would then count as taken.
    if (kInBrowser && (row.flags & kMenuDesktopOnly)) continue;
    // A disabled row still takes its key, and later rows with the same shortcut are not tried.
    if (!MenuRowEnabled(row, context)) return true;
    if (row.action) row.action(context);
    return true;
  }
  return false;
}

// An unknown id, a row without an action and a disabled row all answer false. Whether the row is
// shown is not asked, so "P1" can be run by its id although it is hidden.
bool ClickMenuRow(TMenuContext& context, std::string_view id) {
  const TMenuRow* row = FindMenuRow(id);
  if (!row || !row->action || !MenuRowEnabled(*row, context)) return false;
  row->action(context);
  return true;
}

}  // namespace lumov
