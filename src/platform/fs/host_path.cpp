// Kernel paths to host paths and back.
#include <sys/stat.h>

#include <vector>

#include "platform/core/text_codec.h"
#include "platform/fs/host_dir_cache.h"
#include "platform/fs/host_folder_cache.h"
#include "platform/fs/host_fs.h"

namespace lumov {

using fs_detail::FindEntryIgnoringCase;
using fs_detail::ForgetFolder;
using fs_detail::KnownFolder;

namespace {

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string out;
  out.reserve(dir.size() + name.size() + 1);
  out.append(dir);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

// The walk below a folder, one component at a time: a component is kept as
// written when that name exists (lstat), else replaced by the entry equal to
// it ignoring case; from the first component that matches nothing on, the
// rest is kept as written.
struct TWalk {
  std::string host;
  bool resolving = true;
  // The lstat of the component last stepped onto, when it was taken.
  struct stat last {};
  bool lastValid = false;
  // Set when the folder the last step looked in turned out to be missing.
  bool folderMissing = false;
  // Stamps of the folders whose listings case matches relied on; cleared
  // (with stampable false) when one could not be stamped.
  std::vector<fs_detail::TFolderStamp> stamps;
  bool stampable = true;

  void Step(std::string_view part) {
    lastValid = false;
    folderMissing = false;
    std::string candidate = Join(host, part);
    if (resolving && part != "." && part != "..") {
      if (lstat(candidate.c_str(), &last) == 0) {
        lastValid = true;
      } else {
        std::string dir = host.empty() ? "." : host;
        if (auto actual = FindEntryIgnoringCase(dir, part, &folderMissing)) {
          candidate = Join(host, *actual);
          fs_detail::TFolderStamp stamp;
          if (stampable && fs_detail::StampFolder(dir, stamp)) {
            stamps.push_back(std::move(stamp));
          } else {
            stampable = false;
          }
        } else {
          resolving = false;
        }
      }
    }
    host = std::move(candidate);
  }
};

bool IsFolder(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The components of a kernel path (UTF-8, "\" or "/" between them), empty
// ones left out.
std::vector<std::string_view> Components(std::string_view utf8) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= utf8.size()) {
    size_t end = utf8.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = utf8.size();
    if (end > pos) parts.push_back(utf8.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

std::string WrittenFolder(const std::vector<std::string_view>& parts, size_t count) {
  size_t size = 1;
  for (size_t i = 0; i < count; ++i) size += parts[i].size() + 1;
  std::string out;
  out.reserve(size);
  out.push_back('/');
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out.push_back('/');
    out.append(parts[i]);
  }
  return out;
}

// The walk over every component, remembering the folder of the last one
// when it could be (absolute paths only: a relative one depends on the
// working folder).
std::string WalkAll(const std::vector<std::string_view>& parts, bool absolute, bool remember,
                    fs_detail::THostLeaf* leaf) {
  TWalk walk;
  walk.host.assign(absolute ? 1 : 0, '/');
  for (size_t i = 0; i + 1 < parts.size(); ++i) walk.Step(parts[i]);
  if (remember && walk.resolving && walk.stampable && IsFolder(walk.host)) {
    fs_detail::RememberFolder(WrittenFolder(parts, parts.size() - 1), walk.host,
                              std::move(walk.stamps));
  }
  walk.Step(parts.back());
  if (leaf) {
    leaf->statValid = walk.lastValid;
    if (walk.lastValid) leaf->st = walk.last;
  }
  return std::move(walk.host);
}

}  // namespace

namespace fs_detail {

std::string ResolveHostPath(std::string_view kernelPath, THostLeaf* leaf) {
  if (leaf) leaf->statValid = false;
  if (kernelPath.empty()) return {};
  if (kernelPath.size() >= 2 && kernelPath[1] == ':') return {};
  std::string converted;
  std::string_view utf8 = kernelPath;
  if (!IsAscii(kernelPath)) {
    converted = Cp932ToUtf8(kernelPath);
    utf8 = converted;
  }
  const bool absolute = utf8[0] == '\\' || utf8[0] == '/';
  std::vector<std::string_view> parts = Components(utf8);
  if (parts.empty()) return absolute ? std::string(1, '/') : std::string(1, '.');
  const std::string_view last = parts.back();
  const bool cacheable = absolute && last != "." && last != "..";
  if (!cacheable) return WalkAll(parts, absolute, false, leaf);

  std::string written = WrittenFolder(parts, parts.size() - 1);
  const std::string* known = KnownFolder(written);
  if (!known) return WalkAll(parts, absolute, true, leaf);
  // The folder is known: only the last component is looked up, and most
  // often it exists as written.
  std::string direct;
  direct.reserve(known->size() + 1 + last.size());
  direct.append(*known);
  if (direct.back() != '/') direct.push_back('/');
  direct.append(last);
  struct stat st;
  if (lstat(direct.c_str(), &st) == 0) {
    if (leaf) {
      leaf->st = st;
      leaf->statValid = true;
    }
    return direct;
  }
  TWalk walk;
  walk.host = *known;
  walk.Step(last);
  if (walk.folderMissing) {
    // The folder went away (or was replaced) since it was resolved.
    ForgetFolder(written);
    return WalkAll(parts, absolute, true, leaf);
  }
  if (leaf) {
    leaf->statValid = walk.lastValid;
    if (walk.lastValid) leaf->st = walk.last;
  }
  return std::move(walk.host);
}

}  // namespace fs_detail

std::string HostPathFor(std::string_view kernelPath) {
  return fs_detail::ResolveHostPath(kernelPath, nullptr);
}

std::string HostPathText(std::string_view kernelPath) {
  std::string host = HostPathFor(kernelPath);
  if (host.empty()) return std::string(kernelPath);
  return IsAscii(host) ? host : Utf8ToCp932(host);
}

std::string KernelPathFromHost(std::string_view hostPath) {
  std::string text = IsAscii(hostPath) ? std::string(hostPath) : Utf8ToCp932(hostPath);
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

}  // namespace lumov
