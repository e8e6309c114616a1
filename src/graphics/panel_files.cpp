#include "graphics/panel_files.h"

#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

// The first byte of a two-byte character of code page 932.
bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Separators and drive colons go; the second byte of a two-byte character is
// part of its character (it may be 0x5C, "\"), so it stays.
std::string CleanName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c) && i + 1 < name.size()) {
      out += name[i];
      out += name[++i];
      continue;
    }
    if (c == '\\' || c == ':' || c == '/') continue;
    out += name[i];
  }
  return out.empty() ? std::string("untitled") : out;
}

}  // namespace

std::string PanelFilesFolder() {
  return ResolvePath("files", ResourceBaseDir());
}

std::string PanelFilePath(std::string_view name) {
  const std::string folder = PanelFilesFolder();
  if (folder.empty()) return {};
  const std::string path = ResolvePath(CleanName(name), folder);
  // Inside the folder, and not the folder itself ("." or "..").
  if (path.empty() || !IsUnderDir(path, folder) || SamePath(path, folder)) return {};
  return path;
}

}  // namespace lumov
