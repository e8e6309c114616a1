// Where panels are saved and loaded: the folder "files" below the current
// page's folder (the resource base directory). Internal to the panel natives.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// The files folder (kernel path).
std::string PanelFilesFolder();

// The file a script's name stands for: the name with every "\", ":" and "/"
// taken out ("untitled" when nothing is left), resolved in the files folder.
// Empty when that does not name a file inside the folder.
std::string PanelFilePath(std::string_view name);

}  // namespace lumov
