// Reading, writing and inspecting host files by kernel path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/core/host_file_read.h"
#include "platform/fs/host_dir_cache.h"
#include "platform/fs/host_folder_cache.h"
#include "platform/fs/host_fs.h"

namespace lumov {

using fs_detail::ForgetDirectory;
using fs_detail::HostParent;

namespace {

// The status of the file a kernel path names (links followed). Resolving the
// path already took the last component's lstat, which is the answer unless
// that component is a symbolic link.
bool StatOf(std::string_view kernelPath, struct stat& st) {
  fs_detail::THostLeaf leaf;
  std::string host = fs_detail::ResolveHostPath(kernelPath, &leaf);
  if (host.empty()) return false;
  if (leaf.statValid && !S_ISLNK(leaf.st.st_mode)) {
    st = leaf.st;
    return true;
  }
  return stat(host.c_str(), &st) == 0;
}

}  // namespace

bool FileExists(std::string_view kernelPath) {
  struct stat st;
  return StatOf(kernelPath, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view kernelPath) {
  struct stat st;
  return StatOf(kernelPath, st) && S_ISDIR(st.st_mode);
}

int32_t FileAge(std::string_view kernelPath) {
  struct stat st;
  if (!StatOf(kernelPath, st) || S_ISDIR(st.st_mode)) return -1;
  time_t seconds = st.st_mtim.tv_sec;
  struct tm local;
  if (!localtime_r(&seconds, &local)) return -1;
  int year = local.tm_year + 1900 - 1980;
  if (year < 0) year = 0;
  if (year > 127) year = 127;
  uint32_t date = (static_cast<uint32_t>(year) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday;
  uint32_t time = (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
  return static_cast<int32_t>((date << 16) | time);
}

int64_t FileModifiedNanos(std::string_view kernelPath) {
  struct stat st;
  if (!StatOf(kernelPath, st) || S_ISDIR(st.st_mode)) return -1;
  return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

bool RegularFileStamp(std::string_view kernelPath, TFileStamp& out) {
  struct stat st;
  if (!StatOf(kernelPath, st) || !S_ISREG(st.st_mode)) return false;
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  out.size = static_cast<uint64_t>(st.st_size);
  out.modifiedNanos = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  out.changedNanos = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

int64_t WallClockNanos() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

std::optional<std::string> ReadFileBytes(std::string_view kernelPath) {
  // Kernel files (sources, markup, class files) are never FIFOs or devices;
  // refusing them keeps a planted one from stalling the kernel.
  std::string bytes;
  if (ReadRegularFile(kernelPath, kKernelFileLimit, bytes) != TRegularRead::kOk)
    return std::nullopt;
  return bytes;
}

TRegularRead ReadRegularFile(std::string_view kernelPath, uint64_t limit, std::string& out) {
  out.clear();
  std::string host = HostPathFor(kernelPath);
  if (host.empty()) return TRegularRead::kMissing;
  // O_NONBLOCK keeps a FIFO from stalling the open; it is refused below.
  int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? TRegularRead::kMissing : TRegularRead::kReadError;
  struct stat st;
  TRegularRead status = TRegularRead::kOk;
  if (fstat(fd, &st) != 0) {
    status = TRegularRead::kReadError;
  } else if (!S_ISREG(st.st_mode)) {
    status = TRegularRead::kNotRegular;
  } else if (static_cast<uint64_t>(st.st_size) > limit) {
    status = TRegularRead::kTooLarge;
  } else {
    // O_NONBLOCK does not change reads of a regular file, so it stays set;
    // should a file system answer "try again" all the same, the file is made
    // blocking then and read on.
    bool blocking = false;
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    while (status == TRegularRead::kOk) {
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !blocking) {
        int flags = fcntl(fd, F_GETFL);
        blocking = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
        if (blocking) continue;
      }
      if (got < 0) status = TRegularRead::kReadError;
      if (got <= 0) break;
      if (out.size() + static_cast<uint64_t>(got) > limit)
        status = TRegularRead::kTooLarge;
      else
        out.append(buffer, static_cast<size_t>(got));
    }
  }
  close(fd);
  if (status != TRegularRead::kOk) out.clear();
  return status;
}

std::optional<std::string> ReadTextLines(std::string_view kernelPath, TFileTextError* error) {
  auto bytes = ReadFileBytes(kernelPath);
  if (!bytes) return std::nullopt;
  std::string b;
  TFileTextError problem;
  if (!FileTextToKernel(*bytes, b, problem)) {
    if (error != nullptr) *error = problem;
    return std::nullopt;
  }
  std::string text;
  text.reserve(b.size() + b.size() / 32 + 2);
  size_t pos = 0;
  while (pos < b.size()) {
    size_t lf = b.find('\n', pos);
    size_t end = lf == std::string::npos ? b.size() : lf;
    size_t lineEnd = end;
    if (lf != std::string::npos && lineEnd > pos && b[lineEnd - 1] == '\r') --lineEnd;
    text.append(b, pos, lineEnd - pos);
    text += "\r\n";
    pos = lf == std::string::npos ? b.size() : lf + 1;
  }
  return text;
}

namespace {

bool WriteHostFile(const std::string& host, std::string_view bytes) {
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

bool WriteFileBytes(std::string_view kernelPath, std::string_view bytes) {
  std::string host = HostPathFor(kernelPath);
  if (host.empty()) return false;
  bool ok = WriteHostFile(host, bytes);
  ForgetDirectory(HostParent(host));
  return ok;
}

bool WriteTextLines(std::string_view kernelPath, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return WriteFileBytes(kernelPath, bytes);
}

bool MakeDirectories(std::string_view kernelPath) {
  if (DirectoryExists(kernelPath)) return true;
  std::string host = HostPathFor(kernelPath);
  if (host.empty()) return false;
  // Create each missing folder from the top; HostPathFor already matched the
  // existing ones ignoring case.
  for (size_t slash = host.find('/', 1);; slash = host.find('/', slash + 1)) {
    std::string prefix = slash == std::string::npos ? host : host.substr(0, slash);
    struct stat st;
    if (stat(prefix.c_str(), &st) != 0) {
      if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
      ForgetDirectory(HostParent(prefix));
    } else if (!S_ISDIR(st.st_mode)) {
      return false;
    }
    if (slash == std::string::npos) break;
  }
  return true;
}

bool DeleteHostFile(std::string_view kernelPath) {
  std::string host = HostPathFor(kernelPath);
  if (host.empty()) return false;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  bool ok = unlink(host.c_str()) == 0;
  ForgetDirectory(HostParent(host));
  return ok;
}

bool RenameHostFile(std::string_view fromKernelPath, std::string_view toKernelPath) {
  std::string from = HostPathFor(fromKernelPath);
  std::string to = HostPathFor(toKernelPath);
  if (from.empty() || to.empty()) return false;
  struct stat st;
  if (stat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  bool ok = std::rename(from.c_str(), to.c_str()) == 0;
  ForgetDirectory(HostParent(from));
  ForgetDirectory(HostParent(to));
  return ok;
}

void ClearDirectoryCache() {
  fs_detail::ForgetAllDirectories();
  fs_detail::ForgetAllFolders();
}

bool ReplaceFileBytes(std::string_view kernelPath, std::string_view bytes) {
  std::string host = HostPathFor(kernelPath);
  if (host.empty()) return false;
  struct stat st;
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  // The bytes go to a name of this process's own beside the file, already
  // resolved: looking that name up ignoring case would list the folder again
  // after every file written into it. A write that fails leaves nothing.
  std::string temporary = host + "." + std::to_string(getpid());
  bool ok = WriteHostFile(temporary, bytes) && std::rename(temporary.c_str(), host.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  ForgetDirectory(HostParent(host));
  return ok;
}

}  // namespace lumov
