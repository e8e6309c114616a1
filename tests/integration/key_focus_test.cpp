// A key held while the window loses the focus and gets it back is still held
// after: getkey counts on once the game is active again (and reads 0 while it
// is inactive, as keys are off then unless the project says otherwise).
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

TEST(KeyFocus, AKeyHeldAcrossAFocusChangeIsHeldWhenTheGameIsActiveAgain) {
  const std::string dir = MakeScratchDir("key-focus");
  WriteFile(dir + "/Probe.lumov",
            "extends Char;\n"
            "function action() { print(\"held \" + getkey(39)); }\n");
  WriteFile(dir + "/main.cmml",
            "<resourcelist name=\"main\">\n"
            " <resourcelist name=\"classes\"><class name=\"Probe\" src=\"Probe.lumov\"/>"
            "</resourcelist>\n"
            " <resourcelist name=\"gen\"><generator className=\"Probe\" name=\"$p\"/>"
            "</resourcelist>\n"
            "</resourcelist>\n");
  WriteFile(dir + "/input.txt", "2 key down RIGHT\n4 deactivate\n6 activate\n");
  auto r = RunLumov({"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock", "--frames", "8",
                     "--input", dir + "/input.txt", "--log", "-", dir + "/main.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string lines;
  for (size_t at = r.out.find("\nheld "); at != std::string::npos;
       at = r.out.find("\nheld ", at + 1)) {
    lines += r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1) + "\n";
  }
  // Down from frame 2; inactive in frames 4 and 5 (keys read 0); held again
  // from frame 6, its count going on from the frames it was read held.
  EXPECT_EQ(lines, "held 0\nheld 1\nheld 2\nheld 0\nheld 0\nheld 3\nheld 4\nheld 5\n") << r.out;
}

// A project that reads keys while its window is inactive
// (deactivation_disablekey 0) reads the held key then too.
TEST(KeyFocus, AProjectThatReadsKeysWhileInactiveSeesTheHeldKey) {
  const std::string dir = MakeScratchDir("key-focus-inactive");
  WriteFile(dir + "/Probe.lumov",
            "extends Char;\n"
            "function action() { print(\"held \" + getkey(39)); }\n");
  WriteFile(dir + "/main.cmml",
            "<resourcelist name=\"main\">\n"
            " <resourcelist name=\"classes\"><class name=\"Probe\" src=\"Probe.lumov\"/>"
            "</resourcelist>\n"
            " <resourcelist name=\"gen\"><generator className=\"Probe\" name=\"$p\"/>"
            "</resourcelist>\n"
            "</resourcelist>\n");
  WriteFile(dir + "/default.lumovprj",
            "<resourcelist name=\"project\"><resourcelist name=\"params\">"
            "<param name=\"deactivation_disablekey\" value=\"0\"/>"
            "</resourcelist><resourcelist name=\"pages\"></resourcelist></resourcelist>\n");
  WriteFile(dir + "/input.txt", "2 key down RIGHT\n4 deactivate\n6 activate\n7 key up RIGHT\n");
  auto r = RunLumov({"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock", "--frames", "8",
                     "--input", dir + "/input.txt", "--log", "-", dir + "/main.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string lines;
  for (size_t at = r.out.find("\nheld "); at != std::string::npos;
       at = r.out.find("\nheld ", at + 1)) {
    lines += r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1) + "\n";
  }
  EXPECT_EQ(lines, "held 0\nheld 1\nheld 2\nheld 3\nheld 4\nheld 5\nheld 0\nheld 0\n") << r.out;
}

}  // namespace
}  // namespace lumov::testing
