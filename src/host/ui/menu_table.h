// Every item of the main window's menus, described once: its control name,
// the menu it lies in, the catalogue key of its caption, its shortcut, when
// it is enabled and ticked, and what it does. The menu bar, the shortcuts,
// the captions and the web build's menus are all made from this one table.
//
// Adding a menu item: add a row to the table in menu_table.cpp (in the order
// it is shown) and, when it needs the rest of the player, a member of
// TPlayerUiHost that the player implements.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumov {

class TPlayerUi;
class TPlayerUiHost;

// What an item's predicates and action reach: the player behind the menus
// and, in a window, the tool windows (nullptr headless, where only the
// shortcuts work).
struct TMenuContext {
  TPlayerUiHost& host;
  TPlayerUi* ui = nullptr;
};

using TMenuTest = bool (*)(TMenuContext&);
using TMenuAction = void (*)(TMenuContext&);

// A key with its modifiers; key 0 is no shortcut.
struct TMenuKey {
  int32_t key = 0;  // virtual-key code
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

enum TMenuFlag : uint32_t {
  kMenuSeparator = 1u << 0,
  // Never shown at run time; its shortcut stays in force.
  kMenuHidden = 1u << 1,
  // Left out of the browser's menus (and its shortcut with it).
  kMenuDesktopOnly = 1u << 2,
  // The caption is the key itself, whatever the catalogue says.
  kMenuFixedCaption = 1u << 3,
  // A menu that pops up where it is asked for, not on the bar.
  kMenuPopup = 1u << 4,
  // Shown, though hidden at run time, while the player hosts the page
  // editor (lumov --design).
  kMenuDesign = 1u << 5,
  // Not shown while the player hosts the page editor.
  kMenuNotInDesign = 1u << 6,
};

struct TMenuRow {
  const char* id = "";      // the item's control name
  const char* parent = "";  // the menu or submenu it lies in; "" for the bar
  const char* key = "";     // the catalogue key of its caption
  uint32_t flags = 0;
  TMenuKey shortcut = {};
  TMenuTest enabled = nullptr;  // nullptr: always enabled
  TMenuTest checked = nullptr;  // nullptr: no check mark
  TMenuAction action = nullptr;
  const char* tip = nullptr;  // the catalogue key of a tooltip
};

// The table, menus before their items, items in the order shown.
std::span<const TMenuRow> MenuTable();
// The row of a control; nullptr when the table has none.
const TMenuRow* FindMenuRow(std::string_view id);
// Whether this build shows the row (hidden rows and, in the browser,
// desktop-only rows are not shown).
bool MenuRowShown(const TMenuRow& row);
// The same for a build in the browser (inBrowser) or on the desktop.
bool MenuRowShownIn(const TMenuRow& row, bool inBrowser);
// Whether the row and every menu above it are enabled (and, in the browser,
// not desktop-only): what a click and a shortcut need.
bool MenuRowEnabled(const TMenuRow& row, TMenuContext& context);
// The shortcut as the menu shows it ("F1", "Ctrl+Q"); empty for none.
std::string ShortcutText(const TMenuKey& key);

// A key went down with these modifiers: runs the action of the row whose
// shortcut it is, when that row is enabled, and answers true when a row has
// the shortcut (a row without an action takes the key and does nothing).
bool RunMenuShortcut(TMenuContext& context, int32_t key, bool ctrl, bool shift, bool alt);
// Runs the row's action as a click does; false when it is disabled or has
// none.
bool ClickMenuRow(TMenuContext& context, std::string_view id);

}  // namespace lumov
