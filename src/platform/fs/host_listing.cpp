// Listing the files and folders of a folder by kernel path.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/fs/host_fs.h"

namespace lumov {
namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" any run, "?" one byte; iterative with one backtrack point, so no input
// can make it take more than quadratic time.
bool WildcardMatches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Entries of a host folder as kernel names, with whether each is a folder.
std::vector<std::pair<std::string, bool>> Entries(const std::string& hostDir) {
  std::vector<std::pair<std::string, bool>> out;
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return out;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string full = hostDir + "/" + name;
    if (stat(full.c_str(), &st) != 0) continue;
    out.emplace_back(KernelPathFromHost(name), S_ISDIR(st.st_mode));
  }
  closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> ListFiles(std::string_view kernelPattern) {
  size_t sep = kernelPattern.find_last_of("\\/");
  std::string_view dir =
      sep == std::string_view::npos ? std::string_view(".") : kernelPattern.substr(0, sep + 1);
  std::string_view mask =
      sep == std::string_view::npos ? kernelPattern : kernelPattern.substr(sep + 1);
  if (mask == "*.*") mask = "*";  // as on Windows: names without a dot too
  std::string hostDir = HostPathFor(dir);
  std::vector<std::string> names;
  if (hostDir.empty()) return names;
  for (auto& [name, isDir] : Entries(hostDir)) {
    if (!isDir && WildcardMatches(mask, name)) names.push_back(name);
  }
  return names;
}

std::vector<std::string> ListDirectories(std::string_view kernelDir) {
  std::string hostDir = HostPathFor(kernelDir);
  std::vector<std::string> names;
  if (hostDir.empty()) return names;
  for (auto& [name, isDir] : Entries(hostDir)) {
    if (isDir) names.push_back(name);
  }
  return names;
}

}  // namespace lumov
