#include "platform/shell/shell_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

// Starts the program with the arguments, input from /dev/null and none of
// the player's other open files.
bool Spawn(std::vector<std::string> args) {
  ReapEnded();
  if (args.empty()) return false;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The browser gets none of the player's open files (the log, sounds,
  // record files, the display connection).
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) return false;
  Children().push_back(pid);
  return true;
}

}  // namespace

bool OpenInBrowser(std::string_view address) {
  if (!IsOpenableAddress(address)) return false;
  return Spawn({"xdg-open", std::string(address)});
}

bool OpenInEditor(std::string_view hostPath, int line) {
  const char* visual = std::getenv("VISUAL");
  const char* editor = visual && *visual ? visual : std::getenv("EDITOR");
  return Spawn(EditorCommand(editor ? editor : "", hostPath, line));
}

}  // namespace lumov
