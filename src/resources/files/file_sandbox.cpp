/*
 * Turns the names and paths that scripts give into places below the current page's folder and runs
 * the file operations there. Plain names go through SandboxName, which reduces them to a single
 * leaf, and are then used below the files folder. Paths go through PageFolderPath and are split by
 * ComponentsBelow, so they may reach into subfolders of the page. Both routes depend on the page
 * folder set by SetCurrentPageFolder and refuse everything while it is empty.
 */
#include "resources/files/file_sandbox.h"

#include <vector>

#include "platform/core/kernel_context.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

std::string& PageFolderSetting() {
  return KernelValue<std::string, TKernelSlot::kPageFolder>();
}

// These are the lead byte ranges of Shift_JIS, where the second byte of a character can be 0x5C,
// the code of "\".
bool IsLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The files folder as a confined root: it must not itself be a symbolic link,
// or a page could hand its scripts any folder of the machine.
TConfinedFolder FilesRoot() {
  return TConfinedFolder{FilesFolder(), false};
}

}  // namespace

void SetCurrentPageFolder(std::string_view kernelPath) {
  std::string folder(kernelPath);
  if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  PageFolderSetting() = std::move(folder);
}

void ClearCurrentPageFolder() {
  PageFolderSetting().clear();
}

const std::string& CurrentPageFolder() {
  return PageFolderSetting();
}

std::string FilesFolder() {
  const std::string& page = CurrentPageFolder();
  return page.empty() ? std::string() : ResolvePath("files", page);
}

std::optional<std::string> SandboxName(std::string_view name) {
  if (CurrentPageFolder().empty()) return std::nullopt;
  std::string kept;
  kept.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // The pair is copied without looking at its second byte: 0x83 0x5C stays one character instead
    // of losing its "\". A lead byte at the very end has no partner and is handled as a single
    // byte.
    if (IsLead(c) && i + 1 < name.size()) {
      kept.push_back(name[i]);
      kept.push_back(name[++i]);
    } else if (c != '\\' && c != ':' && c != '/') {
      kept.push_back(name[i]);
    }
  }
  // Separators vanish rather than split the name, so "..\save:1.txt" becomes the plain name
  // "..save1.txt". What must be refused is a result that is nothing but a folder reference.
  if (kept.empty() || kept == "." || kept == "..") return std::nullopt;
  if (kept.find('\0') != std::string::npos) return std::nullopt;
  return kept;
}

std::optional<std::string> SandboxPath(std::string_view name) {
  std::optional<std::string> leaf = SandboxName(name);
  if (!leaf) return std::nullopt;
  std::string folder = FilesFolder();
  std::string path = ResolvePath(*leaf, folder);
  if (path.empty() || !IsUnderDir(path, folder) || SamePath(path, folder)) return std::nullopt;
  return path;
}

std::unique_ptr<THostFile> OpenSandboxed(std::string_view name, TConfinedOpen mode) {
  std::optional<std::string> leaf = SandboxName(name);
  if (!leaf) return nullptr;
  // The files folder is made on the first write; opening for reading does not create it.
  if ((mode == TConfinedOpen::kCreate || mode == TConfinedOpen::kReplace) &&
      !DirectoryExists(FilesFolder())) {
    // Only the files folder itself is made; a page folder that is gone stays gone.
    if (!DirectoryExists(CurrentPageFolder()) || !MakeDirectories(FilesFolder())) return nullptr;
  }
  return OpenConfined(FilesRoot(), {*leaf}, mode);
}

bool SandboxedFileExists(std::string_view name) {
  std::optional<std::string> leaf = SandboxName(name);
  // An empty leaf also covers the case of no current page, so FilesRoot is not asked for a root
  // without a folder.
  return leaf && ConfinedFileExists(FilesRoot(), {*leaf});
}

bool DeleteSandboxed(std::string_view name) {
  std::optional<std::string> leaf = SandboxName(name);
  return leaf && DeleteConfined(FilesRoot(), {*leaf});
}

bool MoveSandboxed(std::string_view from, std::string_view to) {
  std::optional<std::string> fromLeaf = SandboxName(from);
  std::optional<std::string> toLeaf = SandboxName(to);
  // Both names are leaves of the same root, so a move is a rename inside the files folder.
  return fromLeaf && toLeaf && RenameConfined(FilesRoot(), *fromLeaf, *toLeaf);
}

std::optional<std::string> PageFolderPath(std::string_view path) {
  const std::string& page = CurrentPageFolder();
  if (page.empty() || path.empty()) return std::nullopt;
  std::string resolved = IsAbsolutePath(path) ? std::string(path) : ResolvePath(path, page);
  if (!IsUnderDir(resolved, page) || SamePath(resolved, page)) return std::nullopt;
  return resolved;
}

// Only the length of folder is used, so the caller must have checked that path lies in it; substr
// throws when folder is longer than path. Below "C:\game", the path "C:\game\a\\b.dat" gives "a"
// and "b.dat".
std::vector<std::string> ComponentsBelow(std::string_view path, std::string_view folder) {
  // Walked character by character: the second byte of a double-byte character
  // may be "\" and is part of the name.
  std::string_view rest = path.substr(folder.size());
  std::vector<std::string> components;
  std::string name;
  for (size_t i = 0; i < rest.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(rest[i]);
    if (IsLead(c) && i + 1 < rest.size()) {
      name.append(rest.substr(i, 2));
      ++i;
    } else if (c == '\\' || c == '/') {
      if (!name.empty()) components.push_back(std::move(name));
      // A moved-from string has no specified content, so it is cleared before the next part is
      // collected.
      name.clear();
    } else {
      name.push_back(static_cast<char>(c));
    }
  }
  if (!name.empty()) components.push_back(std::move(name));
  return components;
}

std::unique_ptr<THostFile> OpenInPageFolder(std::string_view path, TConfinedOpen mode) {
  std::optional<std::string> resolved = PageFolderPath(path);
  if (!resolved) return nullptr;
  const std::string& page = CurrentPageFolder();
  // The part below the page folder, component by component; the confined walk
  // refuses "..", "." and symbolic links on every step.
  std::vector<std::string> components = ComponentsBelow(*resolved, page);
  if (components.empty()) return nullptr;
  return OpenConfined(TConfinedFolder{page, true}, components, mode);
}

}  // namespace lumov
