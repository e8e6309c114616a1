// What the player's game argument names: a page, a project file, or a folder
// holding a project (default.lumovprj) or a single page.
#pragma once

#include <string>

namespace lumov {

struct TGameChoice {
  std::string page;     // absolute host path of the page to open, or empty
  std::string project;  // absolute host path of the project to open, or empty
};

// False with a message for a person (UTF-8) when the argument names nothing
// that can be played: FILE + " does not exist." for a missing file.
bool ChooseGame(const std::string& argument, TGameChoice& choice, std::string& message);

}  // namespace lumov
