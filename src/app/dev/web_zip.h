// A zip archive of an exported page, ready to upload to a game site: every
// file of the page at the archive's top level (index.html first), deflated.
// The pre-compressed copies (.gz, .br) are left out: such sites serve the
// archive's files themselves.
#pragma once

#include <filesystem>
#include <string>

namespace lumov {

// Writes archive from the files of folder (not its subfolders). False with
// error set on failure.
bool WriteZipOfFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                      std::string& error);

}  // namespace lumov
