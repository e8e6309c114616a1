// The files of the project lumov-dev new makes: a page with one character
// that moves with the arrow keys, its picture, a sound and a tune.
#pragma once

#include <string>
#include <vector>

namespace lumov {

struct TProjectFile {
  std::string name;
  std::string bytes;
};

// Every file of a new project, the picture, the sound and the compiled tune
// made here. `title` goes into the project file.
std::vector<TProjectFile> NewProjectFiles(const std::string& title);

}  // namespace lumov
