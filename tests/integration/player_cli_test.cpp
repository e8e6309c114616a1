#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

TEST(PlayerCli, HeadlessLogToStandardOutputShowsTheWelcomeLine) {
  auto r = RunLumov({"--headless", "--log", "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Welcome to Lumov System Ver 1.22\n"), std::string::npos) << r.out;
}

TEST(PlayerCli, AcceptsEveryPlayerOption) {
  std::string dir = MakeScratchDir("player-options");
  auto r = RunLumov({"--home", dir, "--headless", "--frames", "3", "--virtual-clock", "--log",
                     dir + "/log.txt", "--screenshot", dir + "/shot.png", "--record-audio",
                     dir + "/out.wav", "--input", dir + "/input.txt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFile(dir + "/log.txt").find("Welcome to Lumov System Ver 1.22"), std::string::npos);
}

TEST(PlayerCli, RejectsUnknownOptionsAndMalformedFrameCounts) {
  EXPECT_EQ(RunLumov({"--no-such-option"}).exitCode, 1);
  EXPECT_EQ(RunLumov({"--frames", "many"}).exitCode, 1);
  EXPECT_EQ(RunLumov({"--log"}).exitCode, 1);
}

TEST(PlayerCli, BothProgramsAnswerHelp) {
  auto player = RunLumov({"--help"});
  EXPECT_EQ(player.exitCode, 0);
  EXPECT_NE(player.out.find("--headless"), std::string::npos);
  auto dev = RunLumovDev({"--help"});
  EXPECT_EQ(dev.exitCode, 0);
  EXPECT_NE(dev.out.find("Usage: lumov-dev"), std::string::npos);
}

}  // namespace
}  // namespace lumov::testing
