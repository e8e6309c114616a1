// Tests that put a real window on the one test display take turns: a window
// of another test on top would spoil a screenshot, and one taking the focus
// would pause another test's game. The turn is an exclusive lock on a file of the build folder,
// held for the object's life.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace lumov::testing {

class TDisplayTurn {
 public:
  TDisplayTurn() {
    std::string lock = std::string(LUMOV_BUILD_DIR) + "/test-display.lock";
    fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~TDisplayTurn() {
    if (fd_ >= 0) close(fd_);
  }
  TDisplayTurn(const TDisplayTurn&) = delete;
  TDisplayTurn& operator=(const TDisplayTurn&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace lumov::testing
