// The small file services the kernel uses itself: the Temp folder and the
// names of the files it keeps there, the settings store read from
// Kernel\Cookies.ini, and folder listings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumov {

// ResolvePath("Temp", home).
std::string TempDir(std::string_view home);
// The file in the Temp folder that stands for path: path made relative to
// home, every ".." turned into "@", every character but "@", ASCII letters,
// digits and "_" removed, prefix put in front, resolved against TempDir
// (which is created when missing).
std::string TempName(std::string_view path, std::string_view prefix, std::string_view home);

// The settings store: lines KEY=VALUE, read from Kernel\Cookies.ini below the
// home folder when that file exists (LoadSettings replaces what was held).
// The keys the kernel writes are prefixed with "env:". Changes are never
// written back; they last until the program ends.
void LoadSettings(std::string_view home);
// The value of the line "env:" + key (the key compared ignoring ASCII case);
// empty when there is none.
std::string GetSetting(std::string_view key);
// Removes every line "env:" + key + "=..." and appends "env:" + key + "=" + value.
void SetSetting(std::string_view key, std::string_view value);
const std::vector<std::string>& SettingLines();

// The files that match a folder pattern ("*" and "?" in the last component)
// and, apart, the subfolders of the pattern's folder.
class TDirectory {
 public:
  explicit TDirectory(std::string_view pattern);
  const std::vector<std::string>& Files() const { return files_; }
  const std::vector<std::string>& Folders() const { return folders_; }

 private:
  std::vector<std::string> files_;
  std::vector<std::string> folders_;
};

}  // namespace lumov
