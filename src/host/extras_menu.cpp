/*
 * Appends the player's items to the menu under the name O3, in the order they are built here.
 * Their lambdas act on the capture, reload, display or window object and read its present state
 * for the check marks. They hold references, so these objects must outlive the menu.
 */
#include "host/extras_menu.h"

#include <string>

#include "host/capture.h"
#include "host/hot_reload.h"
#include "host/main_window.h"
#include "host/ui/main_menu.h"
#include "platform/display/display.h"

namespace lumov {
namespace {

TMenuItem Labelled(std::string control, std::string label, std::function<void()> action) {
  TMenuItem item;
  item.control = std::move(control);
  item.label = std::move(label);
  item.action = std::move(action);
  return item;
}

}  // namespace

void AddExtrasMenu(TMainMenu& menu, TCapture& capture, THotReload& hotReload, TMainWindow& window) {
  TDisplay& display = window.Display();
  TMenuItem separator;
  separator.control = "extrasSeparator";
  separator.separator = true;
  menu.AddItem("O3", std::move(separator));

  TMenuItem watch = Labelled("watchClasses", "Reload edited classes",
                             [&hotReload] { hotReload.SetOn(!hotReload.On()); });
  watch.checked = [&hotReload] { return hotReload.On(); };
  menu.AddItem("O3", std::move(watch));

  // The parent item has no action of its own; it only holds the four sizes.
  TMenuItem scale = Labelled("windowScale", "Scale", nullptr);
  for (int n = 1; n <= 4; ++n) {
    // n is captured by value, since the loop variable is gone by the time the item is chosen.
    TMenuItem size = Labelled("windowScale" + std::to_string(n), std::to_string(n) + "x",
                              [&display, n] { display.SetScale(n); });
    size.checked = [&display, n] { return display.Scale() == n; };
    scale.submenu.push_back(std::move(size));
  }
  menu.AddItem("O3", std::move(scale));
  // Full screen chooses its own scale; leaving it gives the one above back.
  TMenuItem full = Labelled("fullScreen", "Full Screen",
                            [&window] { window.SetFullScreen(!window.FullScreen()); });
  full.shortcut = "F11";
  full.checked = [&window] { return window.FullScreen(); };
  menu.AddItem("O3", std::move(full));

  // The view is used only within the full expression that calls Picture(), so even a temporary
  // picture lives until the PNG is encoded.
  TMenuItem shot = Labelled("screenshot", "Screenshot",
                            [&capture, &display] { capture.Screenshot(display.Picture().View()); });
  shot.shortcut = "F6";
  menu.AddItem("O3", std::move(shot));
  TMenuItem gif = Labelled("recordGif", "Record GIF", [&capture] { capture.ToggleGif(); });
  gif.shortcut = "F8";
  gif.checked = [&capture] { return capture.Recording(); };
  menu.AddItem("O3", std::move(gif));
}

}  // namespace lumov
