// Files a hostile game plants where its scripts look: symbolic links out of
// its folders, FIFOs and devices. Every native answers at once, refuses what
// it must not read or write, and the page goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

std::string MakeHostileHome(const std::string& name) {
  std::string home = MakeScratchDir(name);
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  fs::copy(Fixture("hostile"), home + "/game", fs::copy_options::recursive);
  fs::create_directories(home + "/outside");
  return home;
}

TEST(HostileFilesCli, LinksOutAndSpecialFilesAreRefusedWithoutStalling) {
  std::string home = MakeHostileHome("hostile-files");
  const std::string game = home + "/game";
  const std::string outside = home + "/outside";
  fs::copy_file(Fixture("graphics/three_frames.bmp"), outside + "/secret.bmp");
  const std::string secret = ReadFile(outside + "/secret.bmp");
  WriteFile(outside + "/tone.wav", "RIFF....WAVEfmt ");
  fs::create_directories(game + "/files");
  fs::create_symlink(outside + "/secret.bmp", game + "/files/link.bmp");
  ASSERT_EQ(mkfifo((game + "/files/fifo.bmp").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((game + "/fifo.wav").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((game + "/fifo.vnl").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((game + "/fifo.mid").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", game + "/zero.wav");
  fs::create_symlink(outside + "/tone.wav", game + "/link.wav");

  // The player itself, so that sound has its (virtual) device.
  auto r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "2", "--log", "-",
                     game + "/probe.cmml"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string all = r.out + r.err;
  size_t at = 0;
  for (const char* line :
       {"load through a link: 0\n", "save through a link: 0\n", "load a fifo: 0\n",
        "save a plain file: 1\n", "load it back: 1\n", "fifo effect: 0\n", "zero effect: 0\n",
        "linked effect: 0\n", "music asked for\n", "frame\n", "frame\n"}) {
    size_t found = all.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << all;
    at = found + 1;
  }
  // The file behind the link is neither read into the game nor written.
  EXPECT_EQ(ReadFile(outside + "/secret.bmp"), secret);
  EXPECT_TRUE(fs::is_symlink(game + "/files/link.bmp"));
  // Each refusal names its file.
  for (const char* file :
       {"link.bmp", "fifo.bmp", "fifo.wav", "zero.wav", "link.wav", "fifo.vnl", "fifo.mid"})
    EXPECT_NE(all.find(std::string(file) + " is not a regular file"), std::string::npos)
        << file << "\n"
        << all;
}

TEST(HostileFilesCli, AFilesFolderThatIsALinkIsNotWrittenThrough) {
  std::string home = MakeHostileHome("hostile-files-folder");
  const std::string game = home + "/game";
  fs::create_directory_symlink(home + "/outside", game + "/files");
  auto r = RunLumovDev({"page", game + "/probe.cmml", "--frames", "1", "--home", home});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("save a plain file: 0\n"), std::string::npos) << r.out << r.err;
  EXPECT_TRUE(fs::is_empty(home + "/outside"));
}

// A picture of the page that is a FIFO ends the page's start with the
// picture's name instead of waiting on it for ever.
TEST(HostileFilesCli, APictureThatIsAFifoFailsThePageAtOnce) {
  std::string home = MakeHostileHome("hostile-picture");
  const std::string game = home + "/game";
  ASSERT_EQ(mkfifo((game + "/fifo.bmp").c_str(), 0600), 0);
  auto r = RunLumovDev({"page", game + "/picture.cmml", "--frames", "1", "--home", home});
  EXPECT_NE(r.err.find("fifo.bmp: not a regular file"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lumov::testing
