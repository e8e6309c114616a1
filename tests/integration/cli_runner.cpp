/*
 * Runs a program as a child process and hands back its exit code and both output streams. Input
 * and outputs go through files in a scratch folder named after the process id, not through pipes,
 * so a large output cannot block the child while the parent waits. The input file is written
 * before the start, and the outputs are read only after the child has ended.
 */
#include "integration/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace lumov::testing {
namespace fs = std::filesystem;

namespace {

fs::path ScratchRoot() {
  static fs::path root = [] {
    fs::path p = fs::path(LUMOV_BUILD_DIR) / "test-scratch" / std::to_string(getpid());
    fs::remove_all(p);
    fs::create_directories(p);
    // std::atexit takes a plain function, so the lambda captures nothing and builds the path
    // again. It cannot use root, which is destroyed before this handler runs. The error_code form
    // keeps a failed removal from throwing during exit.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::path(LUMOV_BUILD_DIR) / "test-scratch" / std::to_string(getpid()), ec);
    });
    return p;
  }();
  return root;
}

}  // namespace

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string MakeScratchDir(const std::string& name) {
  fs::path p = ScratchRoot() / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

TCommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                          const std::string& stdinText) {
  static int counter = 0;
  fs::path base = ScratchRoot() / ("run" + std::to_string(++counter));
  std::string inPath = base.string() + ".in", outPath = base.string() + ".out",
              errPath = base.string() + ".err";
  WriteFile(inPath, stdinText);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);

  // The pointers borrow from program and args, which outlive the spawn call; the list must end
  // with a null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn returns its error number and does not search PATH, so program must be a path.
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + program);

  int status = 0;
  waitpid(pid, &status, 0);
  TCommandResult result;
  // A normal exit with 3 gives 3; a kill by signal 11 gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

}  // namespace lumov::testing
