// Numbers on the command line too large for what they count are refused as
// malformed, and an export into the game's own folder never packs its earlier
// output.
#include <gtest/gtest.h>

#include <filesystem>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineFaults, NumbersOutOfRangeAreRefused) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--frames", "99999999999999999999"},
        {"--frames", "-99999999999999999999"},
        {"--frames", "1e3"},
        {"--scale", "99999999999999999999"}}) {
    auto r = RunLumov(args);
    EXPECT_EQ(r.exitCode, 2) << args[1];
    EXPECT_EQ(r.out, "") << args[1];
    EXPECT_NE(r.err.find("Usage: lumov"), std::string::npos) << r.err;
  }
  auto r = RunLumovDev({"page", "a.cmml", "--frames", "99999999999999999999"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("usage: lumov-dev page"), std::string::npos) << r.err;
}

TEST(CommandLineFaults, AnExportInsideTheGameFolderLeavesItsOwnOutputOut) {
  const std::string scratch = MakeScratchDir("export-inside");
  const std::string player = scratch + "/player";
  WriteFile(player + "/lumov.js", "// player script\n");
  WriteFile(player + "/lumov.wasm", std::string("\0asm\1\0\0\0", 8));
  const std::string bounce = std::string(LUMOV_FIXTURES) + "/../../../examples/bounce";
  const std::string game = scratch + "/game";
  fs::copy(bounce, game, fs::copy_options::recursive);
  auto first = RunLumovDev({"export-web", "--player", player, game, game + "/site"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string package = ReadFile(game + "/site/game.data");
  auto second = RunLumovDev({"export-web", "--player", player, game, game + "/site"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The second export packs the same files: none of the first one's output.
  EXPECT_EQ(ReadFile(game + "/site/game.data").size(), package.size());
  EXPECT_EQ(package.find("lumov/game/site/"), std::string::npos);
  EXPECT_EQ(ReadFile(game + "/site/game.data").find("lumov/game/site/"), std::string::npos);
}

}  // namespace
}  // namespace lumov::testing
