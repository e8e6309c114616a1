// Folder listings for case-insensitive lookup, cached per folder.
#include "platform/fs/host_dir_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <ctime>
#include <map>
#include <unordered_map>

#include "platform/core/kernel_context.h"

namespace lumov::fs_detail {
namespace {

// A listing can miss a name created in the same clock tick as the folder's
// last change stamp; a listing taken this soon after a change is read again
// before it is believed to lack a name.
constexpr time_t kSettleSeconds = 2;
constexpr size_t kCacheLimit = 256;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

struct TListing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  time_t listedAt = 0;
  // lower-cased name -> actual name; of names that differ only in case, the
  // alphabetically first is kept.
  std::unordered_map<std::string, std::string> names;
};

std::unordered_map<std::string, TListing>& Cache() {
  return KernelValue<std::unordered_map<std::string, TListing>, TKernelSlot::kHostDirCache>();
}

bool SameStamp(const TListing& l, const struct stat& st) {
  return l.device == st.st_dev && l.inode == st.st_ino && l.changed.tv_sec == st.st_mtim.tv_sec &&
         l.changed.tv_nsec == st.st_mtim.tv_nsec;
}

bool ReadListing(const std::string& hostDir, const struct stat& st, TListing& out) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return false;
  out = TListing{};
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.changed = st.st_mtim;
  out.listedAt = std::time(nullptr);
  std::map<std::string, std::string> sorted;  // actual name -> lower
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    sorted.emplace(name, Lower(name));
  }
  closedir(dir);
  for (auto& [name, lower] : sorted) out.names.emplace(lower, name);  // first one wins
  return true;
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const std::string& hostDir, std::string_view name,
                                                 bool* folderMissing) {
  struct stat st;
  const bool isFolder = stat(hostDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (folderMissing) *folderMissing = !isFolder;
  if (!isFolder) return std::nullopt;
  auto& cache = Cache();
  std::string key = Lower(name);
  auto it = cache.find(hostDir);
  if (it != cache.end() && SameStamp(it->second, st)) {
    auto hit = it->second.names.find(key);
    if (hit != it->second.names.end()) return hit->second;
    if (it->second.listedAt - st.st_mtim.tv_sec > kSettleSeconds) return std::nullopt;
  }
  if (cache.size() >= kCacheLimit) cache.clear();
  TListing listing;
  if (!ReadListing(hostDir, st, listing)) return std::nullopt;
  auto hit = listing.names.find(key);
  std::optional<std::string> found;
  if (hit != listing.names.end()) found = hit->second;
  cache[hostDir] = std::move(listing);
  return found;
}

void ForgetDirectory(const std::string& hostDir) {
  Cache().erase(hostDir);
}

void ForgetAllDirectories() {
  Cache().clear();
}

std::string HostParent(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace lumov::fs_detail
