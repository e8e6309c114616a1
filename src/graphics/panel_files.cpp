#include "graphics/panel_files.h"

#include "platform/fs/host_fs.h"
#include "resources/files/file_sandbox.h"
#include "resources/files/game_media_file.h"
#include "resources/files/save_warning.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

// The first byte of a two-byte character of code page 932.
bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

// Separators and drive colons go; the second byte of a two-byte character is
// part of its character (it may be 0x5C, "\"), so it stays.
std::optional<std::string> PanelFileName(std::string_view name) {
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
  if (out.empty()) return std::string("untitled");
  if (out == "." || out == ".." || out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

bool WritePanelFile(std::string_view name, std::string_view bytes) {
  std::optional<std::string> leaf = PanelFileName(name);
  if (!leaf) return false;
  // The bitmap goes beside the old file and replaces it only once it is
  // whole on the disk; a crash or a full disk leaves the old one.
  std::unique_ptr<THostFile> file = OpenSandboxed(*leaf, TConfinedOpen::kReplace);
  bool saved = file && file->Write(bytes.data(), bytes.size());
  if (saved) {
    saved = file->Close();
  }
  file.reset();  // a file not closed is abandoned
  if (!saved) WarnNotSaved(SandboxPath(*leaf).value_or(""));
  return saved;
}

std::optional<std::string> ReadPanelFile(std::string_view name) {
  std::optional<std::string> leaf = PanelFileName(name);
  if (!leaf) return std::nullopt;
  std::unique_ptr<THostFile> file = OpenSandboxed(*leaf, TConfinedOpen::kRead);
  if (!file) {
    // Something is there but the confined open refused it: a FIFO, device,
    // folder or symbolic link.
    std::optional<std::string> path = SandboxPath(*leaf);
    if (path && (FileExists(*path) || DirectoryExists(*path)))
      ConsoleWarning(CatalogueText("warning: ") + HostPathText(*path) +
                     " is not a regular file (or is a symbolic link) and is not read.");
    return std::nullopt;
  }
  const int64_t size = file->Size();
  std::string bytes;
  if (size < 0 || static_cast<uint64_t>(size) > kGameMediaLimit ||
      !file->ReadAll(bytes, kGameMediaLimit)) {
    if (std::optional<std::string> path = SandboxPath(*leaf))
      ConsoleWarning(CatalogueText("warning: ") + HostPathText(*path) +
                     " cannot be read as a panel file (the limit is " +
                     std::to_string(kGameMediaLimit >> 20) + " MB).");
    return std::nullopt;
  }
  return bytes;
}

}  // namespace lumov
