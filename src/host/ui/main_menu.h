// The main window's menu bar, drawn from the menu table (menu_table.h): each
// shown menu of the bar with its shown items, their captions (the catalogue
// captions of their control names), check marks, shortcuts, tooltips and
// submenus. Shortcuts are the table's too, those of hidden items included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/ui/menu_table.h"

namespace lumov {

class TMainMenu {
 public:
  explicit TMainMenu(TMenuContext context) : context_(context) {}

  // A key went down with these modifiers: runs the shortcut's action and
  // answers true when one matches.
  bool Shortcut(int32_t key, bool ctrl, bool shift, bool alt) {
    return RunMenuShortcut(context_, key, ctrl, shift, alt);
  }
  // Runs the item's action as a click does (when it is enabled).
  bool Click(std::string_view control) { return ClickMenuRow(context_, control); }

  // Draws the bar across the top of the window (inside an ImGui frame).
  void Draw();

 private:
  TMenuContext context_;
};

// The caption an item shows: its catalogue caption, for the screen.
std::string MenuCaption(const TMenuRow& row);

// A caption for the screen: the "&" that marks a menu's access key is
// dropped ("E&xit" shows "Exit", "Deploy(&R)" shows "Deploy(R)"); "&&" stays
// one "&". Kernel text (CP932) in, UTF-8 out.
std::string ScreenCaption(std::string_view kernelText);

}  // namespace lumov
