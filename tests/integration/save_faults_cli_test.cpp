// Saves that a crash or a full disk cannot destroy. A game rewrites its save
// every frame (a panel, a FileWriter file, a record file) and is killed with
// SIGKILL at random moments: every time, the save is the old version or the
// new one, whole. On a disk too small for the new version the save answers
// 0, warns, and keeps the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordHeader =
    "LUMOV_ACCESSIBLE_FILE_0001____\r\n"
    "READABLE_WRITEABLE____________\r\n"
    "MEMORYCARD_0001_______________\r\n";

std::string MakeSaverHome(const std::string& name) {
  std::string home = MakeScratchDir(name);
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  fs::copy(Fixture("saves"), home + "/game", fs::copy_options::recursive);
  WriteFile(home + "/game/save.rec", std::string(kRecordHeader));
  return home;
}

// A panel save: the whole bitmap of one colour, white or red.
bool WholePanel(const std::string& bytes) {
  if (bytes.size() != 3000054 || bytes.substr(0, 2) != "BM") return false;
  const std::string first = bytes.substr(54, 3);
  if (first != "\xff\xff\xff" && first != std::string("\x00\x00\xff", 3)) return false;
  for (size_t at = 54; at < bytes.size(); at += 3) {
    if (bytes.compare(at, 3, first) != 0) return false;
  }
  return true;
}

// A FileWriter save: 4 000 lines naming one frame, then "end" and that frame.
bool WholeText(const std::string& bytes) {
  const size_t lineEnd = bytes.find("\r\n");
  if (lineEnd == std::string::npos || !bytes.starts_with("frame ")) return false;
  const std::string frame = bytes.substr(6, lineEnd - 6);
  std::string expected;
  for (int i = 0; i < 4000; ++i) expected += "frame " + frame + "\r\n";
  expected += "end " + frame + "\r\n";
  return bytes == expected;
}

// A record save: the header, then 4 000 times one number and then -1.
bool WholeRecord(const std::string& bytes) {
  if (bytes.size() != kRecordHeader.size() + 4 * 4001 || !bytes.starts_with(kRecordHeader))
    return false;
  const std::string number = bytes.substr(kRecordHeader.size(), 4);
  for (size_t at = kRecordHeader.size(); at + 4 < bytes.size(); at += 4) {
    if (bytes.compare(at, 4, number) != 0) return false;
  }
  return bytes.ends_with("\xff\xff\xff\xff");
}

struct TSaveKind {
  const char* page;
  const char* save;  // below the game folder
  bool (*whole)(const std::string&);
};

bool HasPart(const fs::path& folder) {
  if (!fs::is_directory(folder)) return false;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(".lumov-part-")) return true;
  }
  return false;
}

pid_t StartPlayer(const std::string& home, const std::string& page) {
  const pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(LUMOV_BIN, LUMOV_BIN, "--home", home.c_str(), "--headless", "--virtual-clock", "--frames",
          "1000000", page.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

TEST(SaveFaultsCli, AKilledGameLeavesTheOldSaveOrTheNewOneWhole) {
  const TSaveKind kinds[] = {
      {"panel.cmml", "files/save.bmp", WholePanel},
      {"text.cmml", "files/save.txt", WholeText},
      {"record.cmml", "save.rec", WholeRecord},
  };
  std::mt19937 random(std::random_device{}());
  for (const TSaveKind& kind : kinds) {
    SCOPED_TRACE(kind.page);
    const std::string home = MakeSaverHome(std::string("save-kill-") + kind.page);
    const std::string game = home + "/game";
    const fs::path save = fs::path(game) / kind.save;
    // The first version, written by a run that ends by itself.
    auto first = RunLumov(
        {"--home", home, "--headless", "--virtual-clock", "--frames", "3", game + "/" + kind.page});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_TRUE(kind.whole(ReadFile(save.string()))) << first.out << first.err;
    int midWrite = 0;
    for (int attempt = 0; attempt < 600 && midWrite < 20; ++attempt) {
      const pid_t player = StartPlayer(home, game + "/" + kind.page);
      ASSERT_GT(player, 0);
      // A random moment: the player is killed wherever it is, not at a point
      // it chose.
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 400)(random)));
      kill(player, SIGKILL);
      int status = 0;
      waitpid(player, &status, 0);
      if (HasPart(save.parent_path())) ++midWrite;
      ASSERT_TRUE(kind.whole(ReadFile(save.string())))
          << "after kill " << attempt << " the save is " << fs::file_size(save) << " bytes";
    }
    EXPECT_GE(midWrite, 20) << "too few kills landed in the middle of a save";
    // The next run clears what the killed writers left beside the save.
    auto after = RunLumov(
        {"--home", home, "--headless", "--virtual-clock", "--frames", "2", game + "/" + kind.page});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_TRUE(kind.whole(ReadFile(save.string())));
    EXPECT_FALSE(HasPart(save.parent_path()));
  }
}

// A small disk of its own for the game folder; skipped where no file system
// can be mounted.
class FullDisk : public ::testing::Test {
 protected:
  void MountGame(const std::string& home, const char* size) {
    game_ = home + "/game";
    fs::create_directories(game_);
    const std::string options = std::string("size=") + size;
    if (mount("tmpfs", game_.c_str(), "tmpfs", 0, options.c_str()) != 0)
      GTEST_SKIP() << "cannot mount a small disk here";
    mounted_ = true;
    fs::copy(Fixture("saves"), game_, fs::copy_options::recursive);
  }
  void TearDown() override {
    if (mounted_) umount2(game_.c_str(), MNT_DETACH);
  }
  std::string game_;
  bool mounted_ = false;
};

// The old save is a 1000 x 1000 panel (3 MB); the disk has room for it but
// not for a second one beside it.
TEST_F(FullDisk, APanelSaveThatDoesNotFitKeepsTheOldOneAndAnswersZero) {
  const std::string home = MakeScratchDir("save-full-panel");
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  MountGame(home, "4m");
  if (!mounted_) return;
  auto r = RunLumov(
      {"--home", home, "--headless", "--virtual-clock", "--frames", "1", game_ + "/panel.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_NE(r.out.find("saved: 1"), std::string::npos) << r.out << r.err;
  const std::string old = ReadFile(game_ + "/files/save.bmp");
  ASSERT_TRUE(WholePanel(old));
  r = RunLumov(
      {"--home", home, "--headless", "--virtual-clock", "--frames", "2", game_ + "/panel.cmml"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("saved: 0"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.err.find("save.bmp cannot be saved (the disk is full or cannot be written); the "
                       "old file is kept."),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(ReadFile(game_ + "/files/save.bmp") == old);
  EXPECT_FALSE(HasPart(game_ + "/files"));
}

TEST_F(FullDisk, ATextAndARecordThatDoNotFitKeepTheOldOnesAndCloseAnswersZero) {
  const std::string home = MakeScratchDir("save-full-text");
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  MountGame(home, "48k");
  if (!mounted_) return;
  const std::string oldText = "10 points\r\n";
  const std::string oldRecord = std::string(kRecordHeader) + "\x01\x02\x03\x04";
  WriteFile(game_ + "/files/save.txt", oldText);
  WriteFile(game_ + "/save.rec", oldRecord);
  for (const char* page : {"text.cmml", "record.cmml"}) {
    auto r = RunLumov(
        {"--home", home, "--headless", "--virtual-clock", "--frames", "4", game_ + "/" + page});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("saved: 0"), std::string::npos) << page << r.out << r.err;
    EXPECT_EQ(r.out.find("saved: 1"), std::string::npos) << page << r.out;
    EXPECT_NE(r.err.find("cannot be saved (the disk is full or cannot be written)"),
              std::string::npos)
        << page << r.err;
  }
  EXPECT_TRUE(ReadFile(game_ + "/files/save.txt") == oldText);
  EXPECT_TRUE(ReadFile(game_ + "/save.rec") == oldRecord);
  EXPECT_FALSE(HasPart(game_ + "/files"));
  EXPECT_FALSE(HasPart(game_));
}

}  // namespace
}  // namespace lumov::testing
