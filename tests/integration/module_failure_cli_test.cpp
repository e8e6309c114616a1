// A module that cannot be set up ends the boot with its message and exit
// code 1, as a broken kernel library does; it never aborts the player.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

struct TModuleCase {
  // Serves as both the test name's suffix and part of the scratch folder's name, so it must be
  // unique and hold only letters, digits or underscores.
  const char* name;
  std::map<std::string, std::string> files;  // below Kernel/modules/bad
  // A substring looked for in the output, so it need not be the whole line.
  const char* message;
};

const TModuleCase kCases[] = {
    {"ClassWithASyntaxError",
     {{"bad.lumovres",
       "<resourcelist name=\"bad\"><class name=\"BadOne\" src=\"BadOne.lumov\"/></resourcelist>"},
      {"BadOne.lumov", "extends Object;\nx = ;\n"}},
     "Syntax error"},
    {"LinkToAMissingFile",
     {{"bad.lumovres",
       "<resourcelist name=\"bad\"><link src=\"missing.lumovres\"/></resourcelist>"}},
     "missing.lumovres"},
    {"ClassesThatExtendEachOther",
     {{"bad.lumovres",
       "<resourcelist name=\"bad\"><class name=\"Ping\" src=\"Ping.lumov\"/>"
       "<class name=\"Pong\" src=\"Pong.lumov\"/></resourcelist>"},
      {"Ping.lumov", "extends Pong;\n"},
      {"Pong.lumov", "extends Ping;\n"}},
     "Recursive Inheritance"},
};

class ModuleFailureCli : public ::testing::TestWithParam<TModuleCase> {};

TEST_P(ModuleFailureCli, EndsTheBootWithItsMessage) {
  const TModuleCase& c = GetParam();
  std::string home = MakeScratchDir(std::string("module-failure-") + c.name);
  // The broken module goes into a private copy of the kernel, so the built one stays intact for
  // other tests.
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  for (const auto& [name, text] : c.files) WriteFile(home + "/Kernel/modules/bad/" + name, text);
  // Should the boot wrongly succeed, the frame limit ends the player after three frames and the
  // checks below fail instead of hanging.
  auto r =
      RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "3", "--log", "-"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  // Both streams are searched together, so the test does not depend on which one carries the
  // message.
  EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find("\nReady\n"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleFailureCli, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TModuleCase>& info) {
                           // GoogleTest appends this to the test's name, giving for example
                           // Modules/ModuleFailureCli.EndsTheBootWithItsMessage/LinkToAMissingFile.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lumov::testing
