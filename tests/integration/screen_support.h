// What the tests of real windows share: the player started as a person
// starts it and ended by its pid, the whole X screen read back (xwd), the
// player's window found and driven (xdotool).
//
// These tests run when LUMOV_WINDOW_TESTS is set and DISPLAY names a display
// (CI starts an Xvfb for them); set LUMOV_WINDOW_SHOTS to a folder to keep
// every screenshot as a PNG file.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "render/surface.h"

namespace lumov::testing {

// Empty when the window tests can run here, else why not (for GTEST_SKIP).
std::string WhyNoWindowTests();

// A shell command's standard output.
std::string Sh(const std::string& command);
void Xdotool(const std::string& args);
void WaitMs(int ms);

// lumov with args, its standard output into outFile (when given), started in
// workDir (when given); ended with SIGTERM when the object goes.
class TPlayerProcess {
 public:
  explicit TPlayerProcess(const std::vector<std::string>& args, const std::string& outFile = {},
                          const std::string& workDir = {});
  ~TPlayerProcess();
  TPlayerProcess(const TPlayerProcess&) = delete;
  TPlayerProcess& operator=(const TPlayerProcess&) = delete;
  pid_t Pid() const { return pid_; }
  bool Running();

 private:
  pid_t pid_ = -1;
};

// The player's visible window, waited for at most 20 seconds; its id.
std::string FindWindow(pid_t pid);
struct TWindowPlace {
  int left = -1, top = -1, width = 0, height = 0;
};
// Where the window is now (it may move while the game starts).
TWindowPlace PlaceOf(const std::string& window);

// The whole screen, or the window of that id alone (its own pixels from its
// top left: what the root's copy shows of a window sized by hand may lag
// behind on a virtual frame buffer); the file keeps what xwd wrote.
std::unique_ptr<TSurface> Screenshot(const std::string& file, const std::string& window = {});

// Screenshots until one satisfies the check, for at most 30 seconds (a busy
// machine runs the player slowly); answers the last one. The window is kept
// on top and given the keyboard meanwhile, since a game may pause while its
// window is inactive.
template <typename TCheck>
std::unique_ptr<TSurface> WaitForScreen(const std::string& file, const std::string& window,
                                        TCheck check) {
  std::unique_ptr<TSurface> shot;
  for (int i = 0; i < 150; ++i) {
    Xdotool("windowraise " + window + " windowfocus " + window);
    shot = Screenshot(file);
    if (shot && check(*shot)) break;
    WaitMs(200);
  }
  return shot;
}

// Waits at most 20 seconds for the file to hold the text; answers whether
// it does.
bool WaitForText(const std::string& file, const std::string& text);

}  // namespace lumov::testing
