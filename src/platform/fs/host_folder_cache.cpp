/*
 * Keeps one map from folder paths as written to the host folders they resolved to, shared by the
 * functions here. A path walk collects stamps through StampFolder and hands them to
 * RememberFolder. KnownFolder checks them against the disk at lookup, so a stale entry stays until
 * it is next asked for.
 */
#include "platform/fs/host_folder_cache.h"

#include <sys/stat.h>

#include <ctime>
#include <unordered_map>

#include "platform/core/kernel_context.h"

namespace lumov::fs_detail {
namespace {

// As for the listing cache: a change stamp this young may not yet show a
// change made in the same clock tick.
constexpr long long kSettleSeconds = 2;
constexpr size_t kFolderLimit = 512;

struct TKnownFolder {
  std::string hostDir;
  std::vector<TFolderStamp> stamps;
};

std::unordered_map<std::string, TKnownFolder>& Folders() {
  return KernelValue<std::unordered_map<std::string, TKnownFolder>, TKernelSlot::kHostFolders>();
}

// Compares for equality, not order, so a change time set back fails the stamp too.
bool Holds(const TFolderStamp& stamp) {
  struct stat st;
  return stat(stamp.hostDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         static_cast<unsigned long long>(st.st_dev) == stamp.device &&
         static_cast<unsigned long long>(st.st_ino) == stamp.inode &&
         st.st_mtim.tv_sec == stamp.changedSeconds && st.st_mtim.tv_nsec == stamp.changedNanos;
}

}  // namespace

bool StampFolder(const std::string& hostDir, TFolderStamp& out) {
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // A folder changed at second 100 is refused at 102 (2 <= 2) and stamped at 103; a change time in
  // the future gives a negative age and is refused as well.
  if (static_cast<long long>(std::time(nullptr)) - st.st_mtim.tv_sec <= kSettleSeconds)
    return false;
  out.hostDir = hostDir;
  out.device = static_cast<unsigned long long>(st.st_dev);
  out.inode = static_cast<unsigned long long>(st.st_ino);
  out.changedSeconds = st.st_mtim.tv_sec;
  out.changedNanos = st.st_mtim.tv_nsec;
  return true;
}

const std::string* KnownFolder(const std::string& writtenDir) {
  auto& folders = Folders();
  auto it = folders.find(writtenDir);
  if (it == folders.end()) return nullptr;
  // An entry without stamps passes with no system call.
  for (const TFolderStamp& stamp : it->second.stamps) {
    if (!Holds(stamp)) {
      folders.erase(it);
      return nullptr;
    }
  }
  return &it->second.hostDir;
}

void RememberFolder(const std::string& writtenDir, const std::string& hostDir,
                    std::vector<TFolderStamp> stamps) {
  auto& folders = Folders();
  // At 512 entries the whole map is emptied first, so the new folder is then stored alone.
  if (folders.size() >= kFolderLimit) folders.clear();
  folders[writtenDir] = TKnownFolder{hostDir, std::move(stamps)};
}

void ForgetFolder(const std::string& writtenDir) {
  Folders().erase(writtenDir);
}

void ForgetAllFolders() {
  Folders().clear();
}

}  // namespace lumov::fs_detail
