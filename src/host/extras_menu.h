// The player's own items in the window's Option menu: hot reload on and
// off, the window's scale, full screen (F11), a screenshot (F6) and a GIF
// recording (F8).
#pragma once

namespace lumov {

class TMainMenu;
class TCapture;
class THotReload;
class TMainWindow;

void AddExtrasMenu(TMainMenu& menu, TCapture& capture, THotReload& hotReload, TMainWindow& window);

}  // namespace lumov
