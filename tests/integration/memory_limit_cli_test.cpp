// The programs under a limited address space: the script heap takes what the
// limit allows, and when not even the smallest heap fits they say why and
// end with exit code 1 instead of dying on an uncaught exception.
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

#if defined(__SANITIZE_ADDRESS__)
#define LUMOV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMOV_UNDER_ASAN 1
#endif
#endif

namespace lumov::testing {
namespace {

TEST(MemoryLimitCli, TheHeapShrinksToFitOrTheProgramSaysWhy) {
#ifdef LUMOV_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
#endif
  std::string dir = MakeScratchDir("memory-limit");
  WriteFile(dir + "/Hi.lumov", "extends Object;\nprint(\"hi\");\n");
  auto fits = RunCommand("/usr/bin/prlimit", {"--as=4000000000", LUMOV_DEV_BIN, "run", "--home",
                                              LUMOV_BUILD_DIR, dir + "/Hi.lumov"});
  EXPECT_EQ(fits.exitCode, 0) << fits.err;
  EXPECT_EQ(fits.out, "hi\n") << fits.err;

  auto player = RunCommand(
      "/usr/bin/prlimit",
      {"--as=3000000000", LUMOV_BIN, "--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock",
       "--frames", "5", std::string(LUMOV_FIXTURES) + "/../../../examples/bounce/main.cmml"});
  EXPECT_EQ(player.exitCode, 0) << player.err;

  // Below the smallest heap (64 MiB) itself, however little the rest takes.
  auto tiny = RunCommand("/usr/bin/prlimit", {"--as=60000000", LUMOV_DEV_BIN, "run", "--home",
                                              LUMOV_BUILD_DIR, dir + "/Hi.lumov"});
  EXPECT_EQ(tiny.exitCode, 1) << tiny.err;
  EXPECT_NE(tiny.err.find("The script heap cannot be reserved"), std::string::npos) << tiny.err;
}

TEST(MemoryLimitCli, AClassTooLargeForTheMemoryLeftIsReportedAndFails) {
#ifdef LUMOV_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
#endif
  // About 10 MB of small methods: far more than what a 1.2 GB address space
  // leaves beside the script heap takes to compile.
  std::string dir = MakeScratchDir("memory-limit-compile");
  std::string source = "extends Object;\n";
  for (int m = 0; source.size() < 10000000; ++m) {
    source += "function step" + std::to_string(m) +
              "(dx, count) {\n  var i, total;\n  total = 0;\n"
              "  for (i = 0; i < count; i++) { x += dx * 2; if (x > 640) total = total + 1; }\n"
              "  return total;\n}\n";
  }
  WriteFile(dir + "/Big.lumov", source);
  auto r = RunCommand("/usr/bin/prlimit", {"--as=1200000000", LUMOV_DEV_BIN, "compile", "--home",
                                           LUMOV_BUILD_DIR, dir + "/Big.lumov"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("out of memory while compiling " + dir + "/Big.lumov"), std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace lumov::testing
