/*
 * Holds the kernel's setting lines in one kernel-wide list and works out names for files in the
 * Temp folder. LoadSettings fills the list, GetSetting and SetSetting then work on it in memory,
 * and SettingLines hands out the list itself, so later changes show through that reference.
 */
#include "resources/files/kernel_files.h"

#include "platform/core/kernel_context.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

std::vector<std::string>& Store() {
  return KernelValue<std::vector<std::string>, TKernelSlot::kKernelFiles>();
}

bool IsNameChar(char c) {
  return c == '@' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

std::string TempDir(std::string_view home) {
  return ResolvePath("Temp", home);
}

// With prefix "p_" and the relative path "..\Lib\a.txt" the name is "p_@Libatxt": the pair of dots
// gives one "@", while single dots and separators vanish.
std::string TempName(std::string_view path, std::string_view prefix, std::string_view home) {
  std::string relative = MakeRelative(path, home);
  std::string name(prefix);
  for (size_t i = 0; i < relative.size(); ++i) {
    if (relative[i] == '.' && i + 1 < relative.size() && relative[i + 1] == '.') {
      name += '@';
      ++i;
    } else if (IsNameChar(relative[i])) {
      name += relative[i];
    }
  }
  std::string dir = TempDir(home);
  MakeDirectories(dir);
  return ResolvePath(name, dir);
}

void LoadSettings(std::string_view home) {
  // Cleared before the file is looked for, so a missing or unreadable file leaves an empty store.
  Store().clear();
  std::string path = ResolvePath("Kernel\\Cookies.ini", home);
  std::optional<std::string> text = FileExists(path) ? ReadTextLines(path) : std::nullopt;
  if (!text) return;
  size_t pos = 0;
  while (pos < text->size()) {
    size_t end = text->find("\r\n", pos);
    // A last line without CR LF runs to the end of the text; pos then lies past the end and the
    // loop stops.
    if (end == std::string::npos) end = text->size();
    Store().push_back(text->substr(pos, end - pos));
    pos = end + 2;
  }
}

std::string GetSetting(std::string_view key) {
  // The "=" belongs to the compared prefix, so key "A" does not match the line "env:AB=1".
  std::string name = "env:" + std::string(key) + "=";
  for (const std::string& line : Store()) {
    if (StartsWithIgnoringCase(line, name)) return line.substr(name.size());
  }
  return {};
}

void SetSetting(std::string_view key, std::string_view value) {
  // The key is compared as text: a key that holds pattern characters removes
  // only its own lines.
  std::string name = "env:" + std::string(key) + "=";
  auto& lines = Store();
  std::erase_if(lines, [&](const std::string& line) { return line.starts_with(name); });
  lines.push_back(name + std::string(value));
}

const std::vector<std::string>& SettingLines() {
  return Store();
}

// Both lists are taken once, here; the object does not follow later changes on disk.
TDirectory::TDirectory(std::string_view pattern)
    : files_(ListFiles(pattern)), folders_(ListDirectories(ParentDir(pattern))) {}

}  // namespace lumov
