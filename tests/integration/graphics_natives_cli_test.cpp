// The screen classes of the kernel library and its pictures, as the built
// programs find them beside themselves.
#include <gtest/gtest.h>

#include "integration/cli_runner.h"
#include "integration/script_expectations.h"

namespace lumov::testing {
namespace {

TEST(GraphicsNativesCli, TheMissingPictureIsStagedAndCutsIntoOnePattern) {
  auto r = RunLumovDev({"cut", std::string(LUMOV_BUILD_DIR) + "/Kernel/images/404.bmp"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0 2 2 38 22 0x000000\n");
}

TEST(GraphicsNativesCli, TheScreenClassesCompileWithTheKernelLibrary) {
  auto r = RunLumovDev(
      {"run", "-v", "--home", LUMOV_BUILD_DIR, Fixture("graphics_natives/Controls.lumov")});
  auto expected = ReadScriptExpectations(ReadFile(Fixture("graphics_natives/Controls.lumov")));
  ASSERT_TRUE(expected);
  EXPECT_EQ(r.exitCode, expected->exitCode) << r.err;
  EXPECT_EQ(r.out, expected->out);
  for (const char* cls : {"Sprite", "Panel", "JoyStick", "MouseManager"}) {
    EXPECT_NE(r.err.find(std::string("/Kernel/classes/scr/") + cls + ".lumov"), std::string::npos)
        << cls;
  }
}

}  // namespace
}  // namespace lumov::testing
