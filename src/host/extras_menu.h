// The player's own items in the window's Option menu: hot reload on and
// off, the window's scale, a screenshot (F6) and a GIF recording (F8).
#pragma once

namespace lumov {

class TMainMenu;
class TCapture;
class THotReload;
class TDisplay;

void AddExtrasMenu(TMainMenu& menu, TCapture& capture, THotReload& hotReload, TDisplay& display);

}  // namespace lumov
