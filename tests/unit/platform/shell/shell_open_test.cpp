/*
 * Checks which addresses may reach the browser and which descriptors the started opener inherits.
 * The second test puts its own xdg-open script first in PATH, holds a file open, and waits for the
 * script to write its list. PATH and the descriptors belong to the whole process, so they are put
 * back before the list is judged.
 */
#include "platform/shell/shell_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/shell/browser_address.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

TEST(ShellOpen, OnlyPrintableAddressesThatAreNoOptionGoToTheBrowser) {
  struct TCase {
    std::string address;
    bool openable;
  };
  const TCase cases[] = {
      {"https://example.org/a?b=c#d", true},
      {"file:///tmp/x.html", true},
      {"", false},
      {"--new-window", false},               // read as an option
      {"https://a b", false},                // a blank
      {"https://a\tb", false},               // a control character
      {"https://a\x7F", false},              // delete
      {"https://\xC3\xA9t\xC3\xA9", false},  // beyond ASCII
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(IsOpenableAddress(c.address), c.openable) << c.address;
    // Accepted addresses are only classified, since opening them would start a real browser.
    if (!c.openable) {
      EXPECT_FALSE(OpenInBrowser(c.address)) << c.address;
    }
  }
}

// The browser opener hands the browser none of the player's files: a stand-in
// opener lists the descriptors it was started with.
TEST(ShellOpen, TheBrowserInheritsNoOpenFiles) {
  // The process id keeps runs side by side out of each other's folder.
  const fs::path dir =
      fs::path(LUMOV_BUILD_DIR) / "test-scratch" / ("shell-open-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path opener = dir / "xdg-open";
  // The list is written under another name and then renamed, so the waiting loop never sees it
  // half written.
  std::ofstream(opener) << "#!/bin/sh\nls /proc/self/fd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  // A file the player holds open, without close-on-exec.
  int held = open((dir / "held").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(held, 0);
  // A descriptor made by dup2 has no close-on-exec flag, so only the opener's own care keeps 57
  // from the child.
  ASSERT_EQ(dup2(held, 57), 57);
  const fs::path listing = dir / "fds";
  ASSERT_TRUE(OpenInBrowser(listing.string()));
  // Waits at most 500 times 10 ms, five seconds.
  for (int i = 0; i < 500 && !fs::exists(listing); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", oldPath.c_str(), 1);
  close(57);
  close(held);
  ASSERT_TRUE(fs::exists(listing));
  std::stringstream fds;
  fds << std::ifstream(listing).rdbuf();
  // Descriptor 3 is the one ls itself opens to read the directory.
  for (std::string fd; fds >> fd;)
    EXPECT_TRUE(fd == "0" || fd == "1" || fd == "2" || fd == "3") << fd;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lumov
