// A page named with "/" as a script writes it on any host: Page.open of
// "other/b.cmml" makes "other" the current folder, so the page's classes are
// found beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

TEST(PagePathSlashCli, APageOpenedWithASlashFindsItsClassesInItsOwnFolder) {
  const std::string home = MakeScratchDir("page-slash");
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  fs::copy(Fixture("slash"), home + "/game", fs::copy_options::recursive);
  auto r = RunLumov(
      {"--home", home, "--headless", "--virtual-clock", "--frames", "4", home + "/game/main.cmml"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "made in other\n") << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace lumov::testing
