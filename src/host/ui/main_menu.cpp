/*
 * Holds the menu bar as a table and lets it be used in two ways: drawn with ImGui, or driven by
 * control name and key without drawing. Drawing walks the menus and recurses into submenus, asking
 * each item's callbacks for its state as it goes and running the action of a clicked item at once.
 * Click finds an item by the same control names and respects the same enabled test. Shortcuts sit
 * in a list of their own and do not consult the items.
 */
#include "host/ui/main_menu.h"

#include <imgui.h>

#include "host/ui/captions.h"
#include "host/ui/ui_context.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

// Only a catalogue caption passes through ScreenCaption; the label and the control name are shown
// as they stand, so an "&" in them stays visible.
std::string ItemCaption(const TMenuItem& item) {
  std::string caption = Caption("Main", item.control);
  if (caption.empty()) return item.label.empty() ? item.control : item.label;
  return ScreenCaption(caption);
}

void DrawItems(std::vector<TMenuItem>& items, const std::string& path) {
  for (TMenuItem& item : items) {
    if (item.separator) {
      ImGui::Separator();
      continue;
    }
    // The control name keeps ids apart when two captions are the same.
    std::string id = ItemCaption(item) + "##" + path + item.control;
    bool enabled = !item.enabled || item.enabled();
    if (!item.submenu.empty()) {
      bool opened = ImGui::BeginMenu(id.c_str(), enabled);
      // Once open, the last item is the menu's window, not its caption.
      if (!opened) NoteItem("menu:" + item.control);
      if (opened) {
        // The path grows with each level: "Draw_A" in the submenu "D3" of the menu "O3" gets the
        // id suffix "##O3/D3/Draw_A".
        DrawItems(item.submenu, path + item.control + "/");
        ImGui::EndMenu();
      }
      continue;
    }
    bool checked = item.checked && item.checked();
    bool clicked = ImGui::MenuItem(
        id.c_str(), item.shortcut.empty() ? nullptr : item.shortcut.c_str(), checked, enabled);
    NoteItem("menu:" + item.control);
    if (clicked && item.action) item.action();
  }
}

// Searches depth first, so the first item in drawing order wins when a control name occurs twice.
// The pointer goes into a vector and may dangle once items are added.
TMenuItem* FindIn(std::vector<TMenuItem>& items, std::string_view control) {
  for (TMenuItem& item : items) {
    if (item.control == control) return &item;
    if (TMenuItem* found = FindIn(item.submenu, control)) return found;
  }
  return nullptr;
}

}  // namespace

std::string ScreenCaption(std::string_view kernelText) {
  std::string out;
  for (size_t i = 0; i < kernelText.size(); ++i) {
    char c = kernelText[i];
    // A lead byte of a double-byte character takes its trail byte along, so
    // a trail byte that looks like "&" is never dropped.
    auto b = static_cast<unsigned char>(c);
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      out.push_back(c);
      if (i + 1 < kernelText.size()) out.push_back(kernelText[++i]);
      continue;
    }
    if (c == '&') {
      // In "A&&B" the first "&" takes the second one along, which leaves "A&B"; a single "&" adds
      // nothing, even at the end of the text.
      if (i + 1 < kernelText.size() && kernelText[i + 1] == '&') out.push_back(kernelText[++i]);
      continue;
    }
    out.push_back(c);
  }
  return Cp932ToUtf8(out);
}

TMenu& TMainMenu::AddMenu(std::string control) {
  // A repeated name answers the existing menu, so items from several callers gather in one place.
  // The reference holds only until another menu is added, because the vector may move its
  // elements.
  if (TMenu* menu = FindMenu(control)) return *menu;
  menus_.push_back({std::move(control), {}});
  return menus_.back();
}

void TMainMenu::AddItem(std::string_view menu, TMenuItem item) {
  AddMenu(std::string(menu)).items.push_back(std::move(item));
}

TMenu* TMainMenu::FindMenu(std::string_view control) {
  for (TMenu& menu : menus_) {
    if (menu.control == control) return &menu;
  }
  return nullptr;
}

TMenuItem* TMainMenu::FindItem(std::string_view control) {
  for (TMenu& menu : menus_) {
    if (TMenuItem* item = FindIn(menu.items, control)) return item;
  }
  return nullptr;
}

void TMainMenu::AddShortcut(TShortcut shortcut) {
  shortcuts_.push_back(std::move(shortcut));
}

bool TMainMenu::Shortcut(int32_t key, bool ctrl, bool shift, bool alt) {
  // All three modifiers must match exactly: a shortcut for Ctrl+Q does not fire on Ctrl+Shift+Q.
  // The first match ends the search and counts as handled even without an action.
  for (const TShortcut& s : shortcuts_) {
    if (s.key == key && s.ctrl == ctrl && s.shift == shift && s.alt == alt) {
      if (s.action) s.action();
      return true;
    }
  }
  return false;
}

bool TMainMenu::Click(std::string_view control) {
  TMenuItem* item = FindItem(control);
  // Separators and submenu parents built without an action answer false here, as does a disabled
  // item.
  if (!item || !item->action || (item->enabled && !item->enabled())) return false;
  item->action();
  return true;
}

void TMainMenu::Draw() {
  if (!ImGui::BeginMainMenuBar()) return;
  for (TMenu& menu : menus_) {
    std::string id = ScreenCaption(Caption("Main", menu.control)) + "##" + menu.control;
    bool opened = ImGui::BeginMenu(id.c_str());
    if (!opened) NoteItem("menu:" + menu.control);
    if (opened) {
      DrawItems(menu.items, menu.control + "/");
      ImGui::EndMenu();
    }
  }
  ImGui::EndMainMenuBar();
}

}  // namespace lumov
