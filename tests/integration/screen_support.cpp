/*
 * Runs the player on a real X display and lets a test drive and look at it. The player is spawned
 * directly and left running until its object goes, while xdotool and xwd run as shell commands
 * that end before the call returns. The pid from TPlayerProcess leads FindWindow to a window id,
 * which PlaceOf and Screenshot take. Failures come back as empty strings, -1 or null, so the
 * caller has to check them.
 */
#include "integration/screen_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

extern char** environ;

namespace lumov::testing {
namespace {

// The cast to uint8_t comes first: a char above 0x7F could otherwise sign-extend and spoil the
// higher bytes.
uint32_t Be32(const std::string& d, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

std::string WhyNoWindowTests() {
  if (!std::getenv("LUMOV_WINDOW_TESTS") || !std::getenv("DISPLAY")) {
    return "set LUMOV_WINDOW_TESTS=1 with a display";
  }
  // "command -v" prints nothing for a program that is not found.
  if (Sh("command -v xdotool").empty() || Sh("command -v xwd").empty()) {
    return "xdotool and xwd are needed";
  }
  return {};
}

std::string Sh(const std::string& command) {
  return RunCommand("/bin/sh", {"-c", command}).out;
}

// The arguments reach the shell unquoted, so one string can chain several xdotool commands.
void Xdotool(const std::string& args) {
  RunCommand("/bin/sh", {"-c", "xdotool " + args});
}

void WaitMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TPlayerProcess::TPlayerProcess(const std::vector<std::string>& args, const std::string& outFile,
                               const std::string& workDir) {
  // The shell changes the folder and then becomes the player: the pid is
  // the player's.
  std::string command = workDir.empty() ? "exec" : "cd " + Quoted(workDir) + " && exec";
  command += " " + Quoted(LUMOV_BIN);
  for (const std::string& a : args) command += " " + Quoted(a);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outFile.empty()) {
    // Opened before the shell runs its cd, so a relative outFile does not depend on workDir.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  std::string sh = "/bin/sh", dashC = "-c";
  char* argv[] = {sh.data(), dashC.data(), command.data(), nullptr};
  // -1 marks a failed start, which keeps the destructor from signalling or waiting.
  if (posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

TPlayerProcess::~TPlayerProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool TPlayerProcess::Running() {
  int status = 0;
  // With WNOHANG, waitpid answers 0 only while the child has not ended.
  return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
}

std::string FindWindow(pid_t pid) {
  std::string found =
      Sh("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid));
  // The first id if several windows match; empty when the search times out.
  return found.substr(0, found.find('\n'));
}

TWindowPlace PlaceOf(const std::string& window) {
  std::string geometry = Sh("xdotool getwindowgeometry --shell " + window);
  auto value = [&](const char* key) {
    size_t at = geometry.find(key);
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + std::strlen(key));
  };
  return {value("X="), value("Y="), value("WIDTH="), value("HEIGHT=")};
}

std::unique_ptr<TSurface> Screenshot(const std::string& file, const std::string& window) {
  // xwd writes a header, a colour map, then rows of pixels of 3 or 4 bytes,
  // least significant byte first.
  std::string which = window.empty() ? "-root" : "-id " + window;
  if (RunCommand("/bin/sh", {"-c", "xwd " + which + " -silent > " + Quoted(file)}).exitCode != 0) {
    return nullptr;
  }
  std::string d = ReadFile(file);
  if (d.size() < 100) return nullptr;
  uint32_t headerSize = Be32(d, 0), width = Be32(d, 16), height = Be32(d, 20);
  uint32_t bytes = Be32(d, 44) / 8, bytesPerLine = Be32(d, 48), colours = Be32(d, 76);
  // A colour map entry takes 12 bytes, so 256 colours put the pixels 3072 bytes after the header.
  size_t pixels = headerSize + size_t{colours} * 12;
  if (bytes < 3 || d.size() < pixels + size_t{bytesPerLine} * height) return nullptr;
  auto shot = TSurface::Create(static_cast<int32_t>(width), static_cast<int32_t>(height));
  if (!shot) return nullptr;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Rows advance by bytesPerLine, since they may be padded beyond width * bytes.
      size_t at = pixels + size_t{y} * bytesPerLine + size_t{x} * bytes;
      auto c = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])); };
      shot->SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y),
                     c(0) | c(1) << 8 | c(2) << 16);
    }
  }
  if (const char* keep = std::getenv("LUMOV_WINDOW_SHOTS")) {
    // Counts across the whole process, so repeated shots to one file keep separate PNGs:
    // 1-full.xwd.png, 2-full.xwd.png.
    static int taken = 0;
    std::string name = file.substr(file.find_last_of('/') + 1);
    WriteFile(std::string(keep) + "/" + std::to_string(++taken) + "-" + name + ".png",
              EncodePng(*shot));
  }
  return shot;
}

bool WaitForText(const std::string& file, const std::string& text) {
  for (int i = 0; i < 200; ++i) {
    // Matches anywhere in the file, even within a line still being written.
    if (ReadFile(file).find(text) != std::string::npos) return true;
    WaitMs(100);
  }
  return false;
}

}  // namespace lumov::testing
