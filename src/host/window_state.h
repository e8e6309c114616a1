// Options › Save Window State: the window's place, its size, its scale and
// whether the status bar shows, kept in Temp/window-state.ini below the home
// folder and given to the window at the next start (a --scale given wins over
// the saved scale; the game may still move or size its window itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumov {

struct TWindowState {
  int32_t left = 0;
  int32_t top = 0;
  // The client area of a window sized by hand, menu and status bar included;
  // 0 x 0: the window takes the game at its scale exactly.
  int32_t width = 0;
  int32_t height = 0;
  int32_t scale = 1;
  bool statusBar = true;
  friend bool operator==(const TWindowState&, const TWindowState&) = default;
};

// hostHome: the home folder (host path). Nothing when no state was saved or
// the file is damaged.
std::optional<TWindowState> LoadWindowState(const std::string& hostHome);
bool SaveWindowState(const std::string& hostHome, const TWindowState& state);

}  // namespace lumov
