// The sound classes of the kernel library, booted and used by lumov-dev.
#include <gtest/gtest.h>

#include <string>

#include "integration/cli_runner.h"
#include "integration/script_expectations.h"

namespace lumov::testing {
namespace {

TEST(SoundNativesCli, TheKernelLibraryCompilesTheSoundClasses) {
  std::string dir = MakeScratchDir("sound-natives-boot");
  WriteFile(dir + "/Empty.lumov", "extends classes.lang.Object;\r\n");
  auto r = RunLumovDev({"run", "-v", dir + "/Empty.lumov"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* name : {"SoundEffect", "BGM", "MediaPlayer"}) {
    std::string line = std::string("/Kernel/classes/sound/") + name + ".lumov\n";
    EXPECT_NE(r.err.find(line), std::string::npos) << name << "\n" << r.err;
  }
  EXPECT_NE(r.err.find("Ready\n"), std::string::npos) << r.err;
}

// Nothing blocks, nothing opens a device, and without music to play every
// answer is the quiet one.
TEST(SoundNativesCli, AHeadlessScriptUsesEverySoundClass) {
  std::string dir = MakeScratchDir("sound-natives-use");
  std::string script = ReadFile(Fixture("sound_natives/uses_sound.lumov"));
  const std::string fixtures = Fixture("sound_natives");
  for (size_t at; (at = script.find("@DIR@")) != std::string::npos;) {
    script.replace(at, 5, fixtures);
  }
  WriteFile(dir + "/UsesSound.lumov", script);
  auto r = RunLumovDev({"run", dir + "/UsesSound.lumov"});
  // Every sound native is bound: one the kernel library names but the build
  // does not bind is a failure, not a reason to skip.
  EXPECT_EQ(r.err.find("native Method is not implemented."), std::string::npos) << r.err;
  auto expected = ReadScriptExpectations(script);
  ASSERT_TRUE(expected);
  EXPECT_EQ(r.exitCode, expected->exitCode) << r.err;
  EXPECT_EQ(r.out, expected->out) << r.err;
}

}  // namespace
}  // namespace lumov::testing
