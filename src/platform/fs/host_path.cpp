// Kernel paths to host paths and back.
#include <sys/stat.h>

#include "platform/core/text_codec.h"
#include "platform/fs/host_dir_cache.h"
#include "platform/fs/host_fs.h"

namespace lumov {

using fs_detail::FindEntryIgnoringCase;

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

}  // namespace

std::string HostPathFor(std::string_view kernelPath) {
  if (kernelPath.empty()) return {};
  if (kernelPath.size() >= 2 && kernelPath[1] == ':') return {};
  std::string utf8 = IsAscii(kernelPath) ? std::string(kernelPath) : Cp932ToUtf8(kernelPath);
  bool absolute = utf8[0] == '\\' || utf8[0] == '/';
  std::string host(absolute ? 1 : 0, '/');
  bool resolving = true;  // false once a component does not exist
  size_t pos = 0;
  while (pos <= utf8.size()) {
    size_t end = utf8.find_first_of("\\/", pos);
    if (end == std::string::npos) end = utf8.size();
    std::string part = utf8.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    std::string dir = host.empty() ? "." : host;
    std::string candidate = Join(host, part);
    if (resolving && part != "." && part != "..") {
      struct stat st;
      if (lstat(candidate.c_str(), &st) != 0) {
        if (auto actual = FindEntryIgnoringCase(dir, part)) {
          candidate = Join(host, *actual);
        } else {
          resolving = false;
        }
      }
    }
    host = std::move(candidate);
  }
  if (host.empty()) return std::string(1, '.');
  return host;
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
