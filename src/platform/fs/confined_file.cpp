// Confined file access: a walk from the folder's descriptor, one component at
// a time, with O_NOFOLLOW on every step.
#include "platform/fs/confined_file.h"

#if LUMOV_WEB
#include <emscripten.h>
#endif

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/core/ascii_case.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_dir_cache.h"
#include "platform/fs/host_fs.h"

namespace lumov {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// ASCII text is the same in both encodings, so only names with a byte of 0x80 or above are
// converted.
std::string HostName(std::string_view kernelName) {
  return IsAscii(kernelName) ? std::string(kernelName) : Cp932ToUtf8(kernelName);
}

// Takes the converted name, not the kernel text: in code page 932 the second byte of a character
// may be 0x5C, which would look like a backslash before conversion.
bool Acceptable(const std::string& hostName) {
  if (hostName.empty() || hostName == "." || hostName == "..") return false;
  // The explicit length 3 keeps the zero byte in the set; a plain literal would end before it. A
  // zero byte in a name would cut it short at c_str().
  return hostName.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// The name of the entry of the folder that name stands for: name itself when
// it exists, else the alphabetically first entry equal to it ignoring case.
std::optional<std::string> EntryIn(int dirFd, const std::string& name) {
  struct stat st;
  // A symbolic link counts as existing here, even a dangling one; refusing it is left to the
  // callers.
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  // A second descriptor for the same folder, because closedir closes the one it is given and dirFd
  // stays in use by the caller.
  int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return std::nullopt;
  DIR* dir = fdopendir(listFd);
  if (!dir) {
    close(listFd);
    return std::nullopt;
  }
  std::optional<std::string> found;
  while (dirent* e = readdir(dir)) {
    std::string_view entry = e->d_name;
    // readdir gives no fixed order, so the smallest name by byte value is kept: for "save.dat",
    // "SAVE.dat" wins over "Save.dat" because 'A' is 0x41 and 'a' is 0x61.
    if (SameIgnoringAsciiCase(entry, name) && (!found || entry < *found))
      found = std::string(entry);
  }
  closedir(dir);
  return found;
}

// The folder that holds the last component, opened, and that component's
// actual name (or the name as given when it does not exist).
struct TParent {
  // Owned: closed by the destructor on every return path, hence no copying.
  int fd = -1;
  std::string hostDir;  // for the listing cache
  std::string leaf;
  bool exists = false;
  TParent() = default;
  TParent(const TParent&) = delete;
  TParent& operator=(const TParent&) = delete;
  ~TParent() {
    if (fd >= 0) close(fd);
  }
};

// True means only that the parent folder was reached; a missing leaf is reported through
// out.exists. For {"a", "b", "c"} it opens a, then b inside it, and looks up c without opening it.
// All names are checked before anything is opened.
bool WalkToParent(const TConfinedFolder& folder, const std::vector<std::string>& components,
                  TParent& out) {
  if (components.empty()) return false;
  std::vector<std::string> names;
  names.reserve(components.size());
  for (const std::string& c : components) {
    names.push_back(HostName(c));
    if (!Acceptable(names.back())) return false;
  }
  std::string host = HostPathFor(folder.kernelPath);
  if (host.empty()) return false;
  // O_NOFOLLOW concerns only the last component of the host path; links further up are still
  // followed.
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.followFolderLink ? 0 : O_NOFOLLOW);
  out.fd = open(host.c_str(), flags);
  if (out.fd < 0) return false;
  out.hostDir = host;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    std::optional<std::string> actual = EntryIn(out.fd, names[i]);
    if (!actual) return false;
    // The entry may have been replaced since EntryIn saw it; O_NOFOLLOW and O_DIRECTORY make the
    // open fail if it is now a link or not a folder.
    int next = openat(out.fd, actual->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return false;
    close(out.fd);
    out.fd = next;
    // Uses the names as found on disk, since the listing cache is keyed by the exact path string.
    out.hostDir += "/" + *actual;
  }
  std::optional<std::string> leaf = EntryIn(out.fd, names.back());
  out.exists = leaf.has_value();
  out.leaf = leaf ? *leaf : names.back();
  return true;
}

bool IsRegularEntry(const TParent& parent) {
  struct stat st;
  return parent.exists && fstatat(parent.fd, parent.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(st.st_mode);
}

// A name of this writer's own for the file written beside the target: the
// process and random bits keep two writers (two players on one folder) apart.
std::string PartName() {
  uint64_t bits = 0;
#if LUMOV_WEB
  // The browser's file system has no getrandom; one page is its only writer.
  const bool random = false;
#else
  const bool random = getrandom(&bits, sizeof bits, 0) == sizeof bits;
#endif
  if (!random) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30);
  }
  char name[64];
  snprintf(name, sizeof name, ".lumov-part-%d-%016llx", static_cast<int>(getpid()),
           static_cast<unsigned long long>(bits));
  return name;
}

// Removes the files that writers of players no longer running left beside
// their targets (killed, or ended with a writer still open): they never
// replaced anything and never will.
void RemoveAbandonedParts(int dirFd) {
  int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (!dir) {
    close(listFd);
    return;
  }
  constexpr std::string_view kPrefix = ".lumov-part-";
  std::vector<std::string> abandoned;
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (!name.starts_with(kPrefix)) continue;
    const int pid = std::atoi(std::string(name.substr(kPrefix.size())).c_str());
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) abandoned.emplace_back(name);
  }
  closedir(dir);
  for (const std::string& name : abandoned) unlinkat(dirFd, name.c_str(), 0);
}

std::unique_ptr<THostFile> OpenReplacing(TParent& parent) {
  RemoveAbandonedParts(parent.fd);
  struct stat old {};
  bool existed = false;
  if (parent.exists) {
    // Only a regular file is replaced; a folder, link or device in its place stays.
    if (fstatat(parent.fd, parent.leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(old.st_mode)) {
      return nullptr;
    }
    existed = true;
  }
  auto replace = std::make_unique<TPendingReplace>();
  replace->partName = PartName();
  int fd = openat(parent.fd, replace->partName.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (existed) fchmod(fd, old.st_mode & 07777);
  replace->dirFd = parent.fd;
  parent.fd = -1;
  replace->hostDir = parent.hostDir;
  replace->targetName = parent.leaf;
  fs_detail::ForgetDirectory(replace->hostDir);
  return std::make_unique<THostFile>(fd, std::move(replace));
}

}  // namespace

TPendingReplace::~TPendingReplace() {
  if (dirFd >= 0) close(dirFd);
}

THostFile::~THostFile() {
  if (fd_ >= 0) close(fd_);
  if (replace_) unlinkat(replace_->dirFd, replace_->partName.c_str(), 0);
}

// May return fewer than n bytes before the end of the file; only 0 means the end. A read
// interrupted by a signal is repeated.
int64_t THostFile::Read(void* buffer, size_t n) {
  if (fd_ < 0) return -1;
  for (;;) {
    ssize_t got = read(fd_, buffer, n);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

bool THostFile::Write(const void* data, size_t n) {
  if (fd_ < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t put = write(fd_, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      writeFailed_ = true;
      return false;
    }
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool THostFile::Truncate() {
  // ftruncate leaves the file position alone; without the seek, a later write at the old position
  // would leave a gap of zeros before it.
  return fd_ >= 0 && ftruncate(fd_, 0) == 0 && lseek(fd_, 0, SEEK_SET) == 0;
}

bool THostFile::Rewind() {
  return fd_ >= 0 && lseek(fd_, 0, SEEK_SET) == 0;
}

namespace {

// The page copies what the game wrote to the browser's storage as soon as
// this frame ends, so that leaving the page right after a save keeps it.
void TellPageAFileClosed() {
#if LUMOV_WEB
  EM_ASM({
    if (Module.onFileClosed) Module.onFileClosed();
  });
#endif
}

}  // namespace

bool THostFile::Close() {
  if (fd_ < 0) return !replace_;
  if (!replace_) {
    int result = close(fd_);
    fd_ = -1;
    TellPageAFileClosed();
    return result == 0;
  }
  std::unique_ptr<TPendingReplace> replace = std::move(replace_);
  bool ok = !writeFailed_ && fsync(fd_) == 0;
  ok = close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && renameat(replace->dirFd, replace->partName.c_str(), replace->dirFd,
                      replace->targetName.c_str()) == 0;
  if (ok) {
    // The rename itself is made durable too: the player's save must not come
    // back as the old one after a power cut.
    fsync(replace->dirFd);
  } else {
    unlinkat(replace->dirFd, replace->partName.c_str(), 0);
  }
  fs_detail::ForgetDirectory(replace->hostDir);
  TellPageAFileClosed();
  return ok;
}

int64_t THostFile::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool THostFile::ReadAll(std::string& out, uint64_t limit) {
  char buffer[65536];
  for (;;) {
    int64_t got = Read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    // The limit covers what out held before the call as well. With limit 10 and 4 bytes in out, a
    // block of 6 is appended, but a block of 7 gives false and is not.
    if (out.size() + static_cast<uint64_t>(got) > limit) return false;
    out.append(buffer, static_cast<size_t>(got));
  }
}

std::unique_ptr<THostFile> OpenConfined(const TConfinedFolder& folder,
                                        const std::vector<std::string>& components,
                                        TConfinedOpen mode) {
  TParent parent;
  if (!WalkToParent(folder, components, parent)) return nullptr;
  if (mode == TConfinedOpen::kReplace) return OpenReplacing(parent);
  if (mode != TConfinedOpen::kCreate && !parent.exists) return nullptr;
  // O_NONBLOCK keeps a FIFO from stalling the open; it is refused below.
  int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  switch (mode) {
    case TConfinedOpen::kRead:
      flags |= O_RDONLY;
      break;
    case TConfinedOpen::kReadWrite:
      flags |= O_RDWR;
      break;
    case TConfinedOpen::kCreate:
    case TConfinedOpen::kReplace:
      flags |= O_WRONLY | O_CREAT;
      break;
  }
  int fd = openat(parent.fd, parent.leaf.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  auto file = std::make_unique<THostFile>(fd);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) return nullptr;
  if (mode == TConfinedOpen::kCreate) {
    if (!parent.exists) fs_detail::ForgetDirectory(parent.hostDir);
    if (!file->Truncate()) return nullptr;
  }
  return file;
}

TConfinedEntry ConfinedEntryKind(const TConfinedFolder& folder,
                                 const std::vector<std::string>& components) {
  TParent parent;
  if (!WalkToParent(folder, components, parent) || !parent.exists) return TConfinedEntry::kMissing;
  struct stat st;
  if (fstatat(parent.fd, parent.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return TConfinedEntry::kMissing;
  if (S_ISREG(st.st_mode)) return TConfinedEntry::kRegular;
  return S_ISDIR(st.st_mode) ? TConfinedEntry::kFolder : TConfinedEntry::kOther;
}

bool ConfinedFileExists(const TConfinedFolder& folder, const std::vector<std::string>& components) {
  TParent parent;
  return WalkToParent(folder, components, parent) && IsRegularEntry(parent);
}

bool DeleteConfined(const TConfinedFolder& folder, const std::vector<std::string>& components) {
  TParent parent;
  if (!WalkToParent(folder, components, parent) || !IsRegularEntry(parent)) return false;
  // With flags 0, unlinkat refuses a folder, should one have taken the name since the check.
  bool ok = unlinkat(parent.fd, parent.leaf.c_str(), 0) == 0;
  fs_detail::ForgetDirectory(parent.hostDir);
  return ok;
}

bool RenameConfined(const TConfinedFolder& folder, std::string_view fromName,
                    std::string_view toName) {
  TParent from;
  if (!WalkToParent(folder, {std::string(fromName)}, from) || !IsRegularEntry(from)) return false;
  TParent to;
  if (!WalkToParent(folder, {std::string(toName)}, to)) return false;
  // A name that differs only in case names the same entry on a
  // case-insensitive host; here it would be a second file, so it counts as
  // taken too.
  if (to.exists) return false;
#if LUMOV_WEB
  // The browser's file system has no renameat2; nothing else writes to it
  // between the check above and the rename.
  bool ok = renameat(from.fd, from.leaf.c_str(), to.fd, to.leaf.c_str()) == 0;
#else
  // RENAME_NOREPLACE makes the kernel refuse a target that appeared after the check above, instead
  // of overwriting it.
  bool ok = renameat2(from.fd, from.leaf.c_str(), to.fd, to.leaf.c_str(), RENAME_NOREPLACE) == 0;
#endif
  // One call is enough, as both names lie directly in the same folder.
  fs_detail::ForgetDirectory(from.hostDir);
  return ok;
}

}  // namespace lumov
