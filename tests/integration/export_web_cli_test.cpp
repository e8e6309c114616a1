// lumov-dev export-web: the page, the player files and the game package it
// writes, and how it refuses what it cannot export. (The exported page is
// played in a browser by scripts/test-web.)
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

// Runs the exporter on the bounce example and on small scratch projects, then judges it by exit
// code, error text and the files left in the output folder. FakePlayer supplies a folder for
// --player whose two files are later compared with the exported ones. Unpack turns game.data back
// into a map from path to bytes, reading the length fields with U32, so that single packaged files
// can be checked.
const std::string kBounce = std::string(LUMOV_FIXTURES) + "/../../../examples/bounce";

// A stand-in for the web player build: export-web copies its files as they are.
std::string FakePlayer() {
  std::string dir = MakeScratchDir("fake-web-player");
  WriteFile(dir + "/lumov.js", "// player script\n");
  // The length is passed because the bytes begin with a zero: built from a plain C string, the
  // file would be empty.
  WriteFile(dir + "/lumov.wasm", std::string("\0asm\1\0\0\0", 8));
  return dir;
}

uint32_t U32(const std::string& bytes, size_t at) {
  // Little-endian, so the hex bytes 10 01 00 00 give 272. The uint8_t casts stop bytes of 0x80 and
  // up from being sign-extended, and the top byte is widened first because shifting it as an int
  // could reach the sign bit.
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
         static_cast<uint8_t>(bytes[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// The files of a game package by path; empty when it is malformed.
std::map<std::string, std::string> Unpack(const std::string& bytes) {
  std::map<std::string, std::string> files;
  if (bytes.compare(0, 8, "LUMOVPK1") != 0) return {};
  size_t at = 8;
  while (at < bytes.size()) {
    if (at + 4 > bytes.size()) return {};
    uint32_t pathLength = U32(bytes, at);
    // The second 4 is the size field read below; checking it together with the path keeps both
    // reads inside the buffer. A record with path "a" and 3 bytes of content takes 4 + 1 + 4 + 3 =
    // 12 bytes.
    if (at + 4 + pathLength + 4 > bytes.size()) return {};
    std::string path = bytes.substr(at + 4, pathLength);
    at += 4 + pathLength;
    uint32_t size = U32(bytes, at);
    at += 4;
    if (at + size > bytes.size()) return {};
    files[path] = bytes.substr(at, size);
    at += size;
  }
  return files;
}

TEST(ExportWeb, WritesThePagePlayerAndAPackageOfKernelGameAndFonts) {
  std::string player = FakePlayer();
  std::string out = MakeScratchDir("export-web-bounce") + "/site";
  TCommandResult r = RunLumovDev({"export-web", "--player", player, kBounce, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::string page = ReadFile(out + "/index.html");
  // The title is the project's, not the folder's.
  EXPECT_NE(page.find("<title>Bounce</title>"), std::string::npos);
  EXPECT_NE(page.find("lumov-page.js"), std::string::npos);
  EXPECT_EQ(page.find("@TITLE@"), std::string::npos);
  EXPECT_EQ(ReadFile(out + "/lumov.js"), ReadFile(player + "/lumov.js"));
  EXPECT_EQ(ReadFile(out + "/lumov.wasm"), ReadFile(player + "/lumov.wasm"));
  EXPECT_NE(ReadFile(out + "/lumov-page.js").find("LUMOVPK1"), std::string::npos);

  auto files = Unpack(ReadFile(out + "/game.data"));
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files["lumov/game/default.lumovprj"], ReadFile(kBounce + "/default.lumovprj"));
  EXPECT_EQ(files["lumov/Kernel/tones.wdt"],
            ReadFile(std::string(LUMOV_BUILD_DIR) + "/Kernel/tones.wdt"));
  // A path the package lacks reads as an empty string through operator[], so its size of 0 fails
  // here.
  EXPECT_GT(files["fonts/ipag.ttf"].size(), 1000u);
  EXPECT_GT(files["fonts/ipagp.ttf"].size(), 1000u);
  for (const auto& [path, bytes] : files) {
    EXPECT_TRUE(path.starts_with("lumov/Kernel/") || path.starts_with("lumov/game/") ||
                path.starts_with("fonts/"))
        << path;
  }
}

TEST(ExportWeb, AGameFolderNameCannotAddMarkupToThePage) {
  std::string player = FakePlayer();
  std::string scratch = MakeScratchDir("export-web-name");
  // A project without a title: the page takes the folder's name.
  std::string game = scratch + "/a<script>b";
  WriteFile(game + "/default.lumovprj",
            "<resourcelist name=\"project\">\n <resourcelist name=\"pages\">\n"
            "<page name=\"main\" src=\"main.cmml\"/>\n </resourcelist>\n</resourcelist>\n");
  TCommandResult r = RunLumovDev({"export-web", "--player", player, game, scratch + "/site"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string page = ReadFile(scratch + "/site/index.html");
  EXPECT_NE(page.find("<title>a&lt;script&gt;b</title>"), std::string::npos);
  // The b ties the search to the folder's name, so the page's own script tags do not count.
  EXPECT_EQ(page.find("<script>b"), std::string::npos);
}

TEST(ExportWeb, RefusesWhatItCannotExport) {
  std::string player = FakePlayer();
  std::string scratch = MakeScratchDir("export-web-refusals");
  std::string noProject = scratch + "/empty";
  fs::create_directories(noProject);
  std::string noPlayer = scratch + "/no-player";
  fs::create_directories(noPlayer);
  // Exit code 2 goes with a wrong command line, here a missing output folder and an unknown
  // option; 1 goes with a well-formed command whose game or player folder is unusable.
  struct TCase {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {{"export-web", "--player", player, kBounce}, 2, "Usage: lumov-dev export-web"},
      {{"export-web", "--bogus", kBounce, scratch + "/o1"}, 2, "Usage: lumov-dev export-web"},
      {{"export-web", "--player", player, scratch + "/missing", scratch + "/o2"},
       1,
       "is not a game folder"},
      {{"export-web", "--player", player, noProject, scratch + "/o3"},
       1,
       "holds no default.lumovprj"},
      {{"export-web", "--player", noPlayer, kBounce, scratch + "/o4"},
       1,
       "no web player in " + noPlayer},
  };
  for (const TCase& c : cases) {
    TCommandResult r = RunLumovDev(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The missing player must be noticed before the page is written, or a half-made site would be
  // left behind.
  EXPECT_FALSE(fs::exists(scratch + "/o4/index.html"));
}

}  // namespace
}  // namespace lumov::testing
