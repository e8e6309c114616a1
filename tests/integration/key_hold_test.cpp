// getkey in a running page: a held key counts the frames it has been down,
// one more every frame, and falls to 0 when it is let go.
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

TEST(KeyHold, AHeldKeyCountsUpFrameByFrame) {
  const std::string dir = MakeScratchDir("key-hold");
  WriteFile(dir + "/Probe.lumov",
            "extends Char;\n"
            "function action() { print(\"held \" + getkey(39) + \" \" + getkey(39)); }\n");
  WriteFile(dir + "/main.cmml",
            "<resourcelist name=\"main\">\n"
            " <resourcelist name=\"classes\"><class name=\"Probe\" src=\"Probe.lumov\"/>"
            "</resourcelist>\n"
            " <resourcelist name=\"gen\"><generator className=\"Probe\" name=\"$p\"/>"
            "</resourcelist>\n"
            "</resourcelist>\n");
  WriteFile(dir + "/input.txt", "3 key down RIGHT\n7 key up RIGHT\n");
  auto r = RunLumov({"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock", "--frames", "8",
                     "--input", dir + "/input.txt", "--log", "-", dir + "/main.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string lines;
  for (size_t at = r.out.find("\nheld "); at != std::string::npos;
       at = r.out.find("\nheld ", at + 1)) {
    lines += r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1) + "\n";
  }
  // Two calls in one frame answer the same count.
  EXPECT_EQ(lines,
            "held 0 0\nheld 0 0\nheld 1 1\nheld 2 2\nheld 3 3\nheld 4 4\nheld 0 0\n"
            "held 0 0\n");
}

}  // namespace
}  // namespace lumov::testing
