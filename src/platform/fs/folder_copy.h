// Copying whole folders for the page editor's deploy: a game folder, the
// kernel library and the player program copied into a folder a player can
// run. Host paths; the files keep their permissions (a program stays one).
#pragma once

#include <string>

namespace lumov {

// Copies the folder's files and sub-folders into to (made when missing,
// files there replaced), leaving out the sub-folders named skip (none when
// empty). False with a reason when something cannot be copied.
bool CopyFolder(const std::string& from, const std::string& to, std::string& error,
                const std::string& skip = {});
// Copies one file, keeping its permissions.
bool CopyOneFile(const std::string& from, const std::string& to, std::string& error);

}  // namespace lumov
