// What the page loader and the project manager share about the page last
// loaded: its file, whether it compiled, the mode it runs in and the folder
// relative project paths resolve in.
#pragma once

#include <cstdint>
#include <string>

namespace lumov {

struct TPageState {
  std::string currentPageFile;  // absolute path of the page last loaded
  bool pageCompiled = false;    // its classes compiled without failure
  bool projectJustOpened = false;
  bool designMode = false;  // the root process runs Boot.design
  // Where relative project paths resolve (the folder of the page last
  // loaded; the home folder before).
  std::string currentDirectory;
  // Counts page loads, so that those who keep something about a page notice
  // when another one (or the same file again) has been loaded.
  int64_t loads = 0;
};
TPageState& PageState();

}  // namespace lumov
