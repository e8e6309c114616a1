/*
 * Rebuilds the menu bar from the table on each call of Draw. Draw takes the rows whose parent is
 * empty, and DrawItems finds each menu's items by matching their parent to its id, calling itself
 * for submenus. Captions pass through ScreenCaption, which strips access-key marks while the text
 * is still CP932 and converts it to UTF-8 last. Enabled and ticked states are asked of the rows
 * again at each drawing, so no copy of them is kept here.
 */
#include "host/ui/main_menu.h"

#include <imgui.h>

#include "host/ui/captions.h"
#include "host/ui/ui_context.h"
#include "platform/core/text_codec.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// Decides between a submenu and a plain item: no flag marks a submenu, it is a row that shown rows
// name as parent. "D3" opens a submenu because Draw_A names it.
bool HasShownItems(std::string_view menu) {
  for (const TMenuRow& row : MenuTable()) {
    if (menu == row.parent && MenuRowShown(row)) return true;
  }
  return false;
}

void DrawItems(TMenuContext& context, std::string_view menu) {
  for (const TMenuRow& row : MenuTable()) {
    if (menu != row.parent || !MenuRowShown(row)) continue;
    if (row.flags & kMenuSeparator) {
      ImGui::Separator();
      continue;
    }
    // The control name keeps ids apart when two captions are the same.
    std::string id = MenuCaption(row) + "##" + row.id;
    bool enabled = MenuRowEnabled(row, context);
    if (HasShownItems(row.id)) {
      bool opened = ImGui::BeginMenu(id.c_str(), enabled);
      // Once open, the last item is the menu's window, not its caption.
      if (!opened) NoteItem(std::string("menu:") + row.id);
      if (opened) {
        DrawItems(context, row.id);
        ImGui::EndMenu();
      }
      continue;
    }
    bool checked = row.checked && row.checked(context);
    std::string shortcut = ShortcutText(row.shortcut);
    bool clicked = ImGui::MenuItem(id.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(),
                                   checked, enabled);
    NoteItem(std::string("menu:") + row.id);
    // A disabled item does not count as hovered by default; the flag lets a greyed item show its
    // tip.
    if (row.tip && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
      ImGui::SetTooltip("%s", Cp932ToUtf8(CatalogueText(row.tip)).c_str());
    }
    if (clicked && row.action) row.action(context);
  }
}

}  // namespace

std::string MenuCaption(const TMenuRow& row) {
  std::string caption = Caption("Main", row.id);
  return ScreenCaption(caption.empty() ? std::string(row.key) : caption);
}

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
      // With "A&&B" the first "&" is skipped and the second copied, giving "A&B"; the extra step
      // of i keeps the second from being read as a new mark.
      if (i + 1 < kernelText.size() && kernelText[i + 1] == '&') out.push_back(kernelText[++i]);
      continue;
    }
    out.push_back(c);
  }
  return Cp932ToUtf8(out);
}

void TMainMenu::Draw() {
  if (!ImGui::BeginMainMenuBar()) return;
  for (const TMenuRow& row : MenuTable()) {
    // A pop-up menu such as "PM" has an empty parent too, so the flag is what keeps it off the
    // bar.
    if (*row.parent != '\0' || !MenuRowShown(row) || (row.flags & kMenuPopup)) continue;
    std::string id = MenuCaption(row) + "##" + row.id;
    bool opened = ImGui::BeginMenu(id.c_str(), MenuRowEnabled(row, context_));
    if (!opened) NoteItem(std::string("menu:") + row.id);
    if (opened) {
      DrawItems(context_, row.id);
      ImGui::EndMenu();
    }
  }
  ImGui::EndMainMenuBar();
}

}  // namespace lumov
