// Out of memory is a clear error: a script that allocates for ever under a
// limited address space is reported with its place and the program ends by
// itself; nothing aborts.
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

TEST(OutOfMemoryCli, AScriptThatAllocatesForEverIsReportedAtItsPlace) {
#ifdef LUMOV_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
#endif
  const std::string dir = MakeScratchDir("out-of-memory");
  WriteFile(
      dir + "/Hog.lumov",
      "extends Object;\n"
      "a = new Array();\n"
      "while (1) {\n"
      "  b = new Array();\n"
      "  b.add(\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\");\n"
      "  a.add(b);\n"
      "}\n");
  auto r = RunCommand("/usr/bin/prlimit", {"--as=3000000000", LUMOV_DEV_BIN, "run", "--home",
                                           LUMOV_BUILD_DIR, dir + "/Hog.lumov"});
  // A run-time error ends lumov-dev run with 2; a signal would be 128 + N.
  EXPECT_EQ(r.exitCode, 2) << r.err;
  // Whichever allocation of the loop fails is named: the new array (line 4,
  // in the trace below Array's constructor) or the text added to it (line 5).
  EXPECT_TRUE(r.err.find("Hog.lumov:5:") != std::string::npos ||
              r.err.find("Hog.lumov:4)") != std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Out of memory"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lumov::testing
