// The file watcher over Linux inotify, read without blocking.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "platform/watch/file_watcher.h"

namespace lumov {
namespace {

// Holds one inotify watch per folder and a set of file paths. Changed puts each path together
// again from the event's folder and name and looks it up in the set, so Watch and Changed must
// join the two parts in the same way.
class TInotifyWatcher final : public TFileWatcher {
 public:
  explicit TInotifyWatcher(int fd) : fd_(fd) {}
  ~TInotifyWatcher() override { close(fd_); }

  bool Watch(const std::string& hostPath) override {
    std::filesystem::path path(hostPath);
    std::string folder = path.parent_path().string();
    // A bare name such as "a.txt" has no parent path; it is kept and reported as "./a.txt".
    if (folder.empty()) folder = ".";
    int wd = -1;
    // Files in one folder share a watch, so a second file there adds only a name to the set.
    for (const auto& [d, f] : folders_) {
      if (f == folder) wd = d;
    }
    if (wd < 0) {
      wd = inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
      if (wd < 0) return false;
      folders_[wd] = folder;
    }
    files_.insert(folder + "/" + path.filename().string());
    return true;
  }

  void Clear() override {
    // Events still queued for these watches are dropped later, because Changed no longer finds
    // their descriptor in folders_.
    for (const auto& [wd, folder] : folders_) inotify_rm_watch(fd_, wd);
    folders_.clear();
    files_.clear();
  }

  std::vector<std::string> Changed() override {
    std::vector<std::string> changed;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;  // EAGAIN: nothing more for now
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof(inotify_event);
        // Moves on before any continue below, or a skipped event would be read forever. The length
        // includes the zero padding after the name, which strnlen cuts off.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        auto folder = folders_.find(event.wd);
        if (folder == folders_.end() || event.len == 0) continue;
        std::string file = folder->second + "/" + std::string(name, strnlen(name, event.len));
        if (files_.count(file) != 0 &&
            std::find(changed.begin(), changed.end(), file) == changed.end()) {
          changed.push_back(file);
        }
      }
    }
    return changed;
  }

 private:
  int fd_;
  std::map<int, std::string> folders_;
  std::set<std::string> files_;
};

}  // namespace

std::unique_ptr<TFileWatcher> CreateFileWatcher(std::string& error) {
  // Without IN_NONBLOCK the read loop in Changed would wait once the queue is empty. IN_CLOEXEC
  // keeps the descriptor out of programs started with exec.
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot watch files: ") + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<TInotifyWatcher>(fd);
}

}  // namespace lumov
