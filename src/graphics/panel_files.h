// Where panels are saved and loaded: the folder "files" below the current
// page's folder, reached through the confined file operations (no symbolic
// link leads out of it, only regular files are read or written). Internal to
// the panel natives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumov {

// The name inside the files folder that a script's name stands for: the name
// with every "\", ":" and "/" taken out, "untitled" when nothing is left;
// nullopt for "." and "..".
std::optional<std::string> PanelFileName(std::string_view name);

// Writes the bytes to the named file (the files folder is made when missing);
// false when the name is refused or the file cannot be written in full.
bool WritePanelFile(std::string_view name, std::string_view bytes);
// The bytes of the named file; nullopt when the name is refused, the file is
// missing, is no regular file, or is larger than a panel file may be (said on
// the console).
std::optional<std::string> ReadPanelFile(std::string_view name);

}  // namespace lumov
