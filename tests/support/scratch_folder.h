// A test's own empty folder below the build folder, named after the test and
// the process so that test programs running side by side never share one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace lumov {

// LUMOV_BUILD_DIR/group/<test name>-<pid>, made afresh (emptied if it was
// left behind).
inline std::filesystem::path FreshTestFolder(const std::string& group) {
  std::filesystem::path folder =
      std::filesystem::path(LUMOV_BUILD_DIR) / group /
      (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
       std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace lumov
