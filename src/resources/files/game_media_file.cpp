/*
 * Reads a whole media file into memory when it lies in the page, project, resource base or home
 * folder. PlaceOf turns the kernel path into one of these roots and the components below it; the
 * kind of entry is checked next, and then the file is opened and read under a size limit. A
 * refusal comes back as a status with a sentence for the user, which ReadGameMediaOrWarn prints.
 * GameMediaNamed makes the same search for a place but opens nothing.
 */
#include "resources/files/game_media_file.h"

#include <array>
#include <vector>

#include "platform/core/kernel_context.h"
#include "platform/fs/confined_file.h"
#include "platform/fs/host_fs.h"
#include "resources/files/file_sandbox.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

std::string& ProjectFolderSetting() {
  return KernelValue<std::string, TKernelSlot::kProjectFolder>();
}

std::string WithoutTrailingSeparator(std::string folder) {
  if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  return folder;
}

struct TPlace {
  TConfinedFolder folder;
  std::vector<std::string> components;
};

// The innermost game folder that holds the path.
std::optional<TPlace> PlaceOf(std::string_view kernelPath) {
  // The first root that holds the path wins, so the order matters: a file below both the page
  // folder and the home is opened relative to the page folder. Roots that are not set are empty
  // and are skipped.
  const std::array<std::string, 4> roots = {WithoutTrailingSeparator(CurrentPageFolder()),
                                            WithoutTrailingSeparator(ProjectFolderSetting()),
                                            WithoutTrailingSeparator(ResourceBaseDir()),
                                            WithoutTrailingSeparator(HomeDirectory())};
  for (const std::string& root : roots) {
    if (root.empty() || !IsUnderDir(kernelPath, root) || SamePath(kernelPath, root)) continue;
    std::vector<std::string> components = ComponentsBelow(kernelPath, root);
    if (components.empty()) continue;
    return TPlace{TConfinedFolder{root, true}, std::move(components)};
  }
  return std::nullopt;
}

std::string LimitText() {
  // The shift divides by 1048576 and drops the remainder, so a limit of 67108864 would read "64
  // MB".
  return std::to_string(kGameMediaLimit >> 20) + " MB";
}

}  // namespace

void SetCurrentProjectFolder(std::string_view kernelPath) {
  ProjectFolderSetting() = std::string(kernelPath);
}

TMediaRead ReadGameMedia(std::string_view kernelPath) {
  TMediaRead result;
  if (kernelPath.empty()) return result;
  const std::string shown = HostPathText(kernelPath);
  std::optional<TPlace> place = PlaceOf(kernelPath);
  if (!place) {
    // Outside the roots, a path is worth a message only if a file is there; otherwise it gets the
    // same silent result as a missing file.
    if (!FileExists(kernelPath)) return result;
    result.status = TMediaReadStatus::kOutside;
    result.problem = shown + " lies outside the game's folders and is not read.";
    return result;
  }
  switch (ConfinedEntryKind(place->folder, place->components)) {
    case TConfinedEntry::kMissing:
    case TConfinedEntry::kFolder:
      return result;
    case TConfinedEntry::kOther:
      result.status = TMediaReadStatus::kNotRegular;
      result.problem = shown + " is not a regular file (or is a symbolic link) and is not read.";
      return result;
    case TConfinedEntry::kRegular:
      break;
  }
  std::unique_ptr<THostFile> file =
      OpenConfined(place->folder, place->components, TConfinedOpen::kRead);
  if (!file) {
    result.status = TMediaReadStatus::kReadError;
    result.problem = shown + " cannot be opened.";
    return result;
  }
  const int64_t size = file->Size();
  // A negative size is tested before the cast, which would turn -1 into a huge number, and is
  // reported as a read error rather than as a file that is too large.
  if (size < 0 || static_cast<uint64_t>(size) > kGameMediaLimit) {
    result.status = size < 0 ? TMediaReadStatus::kReadError : TMediaReadStatus::kTooLarge;
    result.problem = size < 0 ? shown + " cannot be read."
                              : shown + " is larger than the limit of " + LimitText() + ".";
    return result;
  }
  result.bytes.reserve(static_cast<size_t>(size));
  // The limit is passed again because the file may have grown since its size was taken.
  if (!file->ReadAll(result.bytes, kGameMediaLimit)) {
    // ReadAll answers just true or false, so the cause is judged by how much arrived. With a limit
    // of 1000000, 934464 bytes or more would count as too large and less as a read error.
    const bool tooLarge = result.bytes.size() >= kGameMediaLimit - 65536;
    result.status = tooLarge ? TMediaReadStatus::kTooLarge : TMediaReadStatus::kReadError;
    result.problem = tooLarge ? shown + " is larger than the limit of " + LimitText() + "."
                              : shown + " cannot be read.";
    // Partial data is dropped, so bytes are not handed out together with a failure status.
    result.bytes.clear();
    return result;
  }
  result.status = TMediaReadStatus::kOk;
  return result;
}

std::optional<std::string> ReadGameMediaOrWarn(std::string_view kernelPath) {
  TMediaRead read = ReadGameMedia(kernelPath);
  if (read.status == TMediaReadStatus::kOk) return std::move(read.bytes);
  if (!read.problem.empty()) ConsoleWarning(CatalogueText("warning: ") + read.problem);
  return std::nullopt;
}

bool GameMediaNamed(std::string_view kernelPath) {
  if (kernelPath.empty()) return false;
  std::optional<TPlace> place = PlaceOf(kernelPath);
  if (!place) return FileExists(kernelPath);
  const TConfinedEntry entry = ConfinedEntryKind(place->folder, place->components);
  // An entry of another kind counts as named although ReadGameMedia refuses it with a message, so
  // true does not promise that the file can be read.
  return entry == TConfinedEntry::kRegular || entry == TConfinedEntry::kOther;
}

}  // namespace lumov
