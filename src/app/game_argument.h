// What the player's game argument names: a page, a project file, or a folder
// holding a project (default.lumovprj) or a single page.
#pragma once

#include <string>

namespace lumov {

struct TGameChoice {
  // Absolute host paths, or empty. With a project, the page is the one to
  // open when the project names none (a folder's single page).
  std::string page;
  std::string project;
};

// False with a message for a person (UTF-8) when the argument names nothing
// that can be played: FILE + " does not exist." for a missing file.
bool ChooseGame(const std::string& argument, TGameChoice& choice, std::string& message);

}  // namespace lumov
