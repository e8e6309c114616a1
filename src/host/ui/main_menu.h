// The main window's menu bar as a table: menus of items, each item named by
// its control (its caption is the catalogue caption of that name), with an
// optional check mark, shortcut text and submenu. Another part of the host
// adds its own items with AddItem; the bar draws whatever the table holds.
// Shortcuts are kept apart from the items, because the shortcuts of items
// that are never shown stay in force.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

struct TMenuItem {
  std::string control;   // the caption is Caption("Main", control)
  std::string label;     // used instead when the control has no caption
  std::string shortcut;  // shown beside the caption ("F1", "Ctrl+Q")
  bool separator = false;
  std::function<bool()> checked;  // unset: no check mark
  std::function<bool()> enabled;  // unset: always enabled
  std::function<void()> action;
  std::vector<TMenuItem> submenu;
};

struct TMenu {
  std::string control;
  std::vector<TMenuItem> items;
};

struct TShortcut {
  int32_t key = 0;  // virtual-key code
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  std::function<void()> action;
};

class TMainMenu {
 public:
  TMenu& AddMenu(std::string control);
  // Appends to the menu named (made when missing).
  void AddItem(std::string_view menu, TMenuItem item);
  TMenu* FindMenu(std::string_view control);
  // The item named, searched through menus and submenus.
  TMenuItem* FindItem(std::string_view control);
  const std::vector<TMenu>& Menus() const { return menus_; }

  void AddShortcut(TShortcut shortcut);
  // A key went down with these modifiers: runs the shortcut's action and
  // answers true when one matches.
  bool Shortcut(int32_t key, bool ctrl, bool shift, bool alt);

  // Runs the item's action as a click does (when it is enabled).
  bool Click(std::string_view control);

  // Draws the bar across the top of the window (inside an ImGui frame).
  void Draw();

 private:
  std::vector<TMenu> menus_;
  std::vector<TShortcut> shortcuts_;
};

// A caption for the screen: the "&" that marks a menu's access key is
// dropped ("E&xit" shows "Exit", "Deploy(&R)" shows "Deploy(R)"); "&&" stays
// one "&". Kernel text (CP932) in, UTF-8 out.
std::string ScreenCaption(std::string_view kernelText);

}  // namespace lumov
