/*
 * Starts xdg-open on a checked address as a child process and returns without waiting for it. The
 * ids of started children are kept in one list, and OpenInBrowser first goes through it to collect
 * those that have ended, so that they do not stay behind as zombies.
 */
#include "platform/shell/shell_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/shell/browser_address.h"

extern char** environ;

namespace lumov {
namespace {

std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

void ReapEnded() {
  auto& children = Children();
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    // With WNOHANG, 0 means the child still runs. Its id (now reaped) or -1 (nothing to wait for)
    // drops it from the list.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace

bool OpenInBrowser(std::string_view address) {
  ReapEnded();
  if (!IsOpenableAddress(address)) return false;
  std::string program = "xdg-open";
  std::string argument(address);
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The browser gets none of the player's open files (the log, sounds,
  // record files, the display connection).
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // No child exists after a failed spawn, so no id is recorded.
  if (result != 0) return false;
  Children().push_back(pid);
  return true;
}

}  // namespace lumov
