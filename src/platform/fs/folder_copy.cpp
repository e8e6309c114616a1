/*
 * Copies a folder tree depth first, handing each regular file to CopyOneFile. A file that fails
 * ends the walk at every level with its reason in error; what was copied before stays.
 */
#include "platform/fs/folder_copy.h"

#include <filesystem>

namespace lumov {

namespace fs = std::filesystem;

bool CopyOneFile(const std::string& from, const std::string& to, std::string& error) {
  std::error_code ec;
  fs::create_directories(fs::path(to).parent_path(), ec);
  // This call resets ec, so a parent folder that could not be made shows up as the copy's own
  // failure.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy " + from + ": " + ec.message();
    return false;
  }
  return true;
}

bool CopyFolder(const std::string& from, const std::string& to, std::string& error,
                const std::string& skip) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) {
    error = from + " is not a folder";
    return false;
  }
  fs::create_directories(to, ec);
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    const std::string target = (fs::path(to) / name).string();
    if (entry.is_directory(ec)) {
      // Matched exactly and at every depth: "save" also leaves out a/b/save, but not a file named
      // save.
      if (!skip.empty() && name == skip) continue;
      // The copy never copies itself (a target inside the source).
      if (fs::equivalent(entry.path(), to, ec)) continue;
      if (!CopyFolder(entry.path().string(), target, error, skip)) return false;
    } else if (entry.is_regular_file(ec)) {
      if (!CopyOneFile(entry.path().string(), target, error)) return false;
    }
  }
  // A folder that cannot be opened yields no entries, so its error arrives here.
  if (ec) {
    error = "cannot read " + from + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace lumov
