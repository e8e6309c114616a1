#include "platform/fs/host_fs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

class HostFs : public ::testing::Test {
 protected:
  void SetUp() override { root_ = FreshTestFolder("host-fs-test"); }
  void TearDown() override { fs::remove_all(root_); }

  void Put(const std::string& relative, const std::string& bytes) {
    fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The kernel path of a file below the test folder ("a/b" -> "\...\a\b").
  std::string K(const std::string& relative) {
    return KernelPathFromHost((root_ / relative).string());
  }

  fs::path root_;
};

TEST_F(HostFs, KernelAndHostPathsCorrespond) {
  EXPECT_EQ(KernelPathFromHost("/home/a/game"), "\\home\\a\\game");
  EXPECT_EQ(HostPathFor("\\"), "/");
  EXPECT_EQ(HostPathFor("C:\\game"), "");
  EXPECT_EQ(HostPathFor(""), "");
  Put("x.txt", "1");
  EXPECT_EQ(HostPathFor(K("x.txt")), (root_ / "x.txt").string());
  EXPECT_EQ(HostPathFor(K("x.txt") + "\\"), (root_ / "x.txt").string());
}

TEST_F(HostFs, WindowsMixedCaseNamesResolve) {
  Put("Kernel/Images/404.BMP", "bmp");
  Put("Usr/Title.cmml", "page");
  EXPECT_EQ(HostPathFor(K("kernel\\images\\404.bmp")), (root_ / "Kernel/Images/404.BMP").string());
  EXPECT_TRUE(FileExists(K("KERNEL\\IMAGES\\404.bmp")));
  EXPECT_TRUE(DirectoryExists(K("kernel\\images")));
  EXPECT_FALSE(FileExists(K("kernel\\images")));
  EXPECT_EQ(ReadFileBytes(K("usr\\title.CMML")).value_or("?"), "page");
  // A missing tail keeps its spelling below the last folder that exists.
  EXPECT_EQ(HostPathFor(K("kernel\\New\\a.txt")), (root_ / "Kernel/New/a.txt").string());
  // An exact name wins over one that differs in case.
  Put("dup/a.txt", "lower");
  Put("dup/A.txt", "upper");
  EXPECT_EQ(ReadFileBytes(K("dup\\A.txt")).value_or("?"), "upper");
  EXPECT_EQ(ReadFileBytes(K("dup\\a.TXT")).value_or("?"), "upper");  // first in sorted order
}

TEST_F(HostFs, DoubleByteFileNames) {
  // "データ.txt" on disk in UTF-8, named by the kernel in code page 932.
  Put("\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.txt", "d");
  std::string kernelName = "\x83\x66\x81\x5B\x83\x5E.txt";  // trail byte 0x5C never splits it
  EXPECT_EQ(ReadFileBytes(K("") + "\\" + kernelName).value_or("?"), "d");
  EXPECT_EQ(ListFiles(K("*.TXT")), std::vector<std::string>{kernelName});
}

TEST_F(HostFs, NamesCreatedAfterAListingAreFound) {
  Put("dir/First.txt", "1");
  EXPECT_TRUE(FileExists(K("dir\\first.txt")));    // lists the folder
  EXPECT_FALSE(FileExists(K("dir\\second.txt")));  // missing in the listing
  Put("dir/Second.txt", "2");                      // made behind the module's back
  EXPECT_TRUE(FileExists(K("dir\\second.txt")));
  // Made through the module: found at once, and replaced rather than doubled.
  ASSERT_TRUE(WriteFileBytes(K("dir\\Third.txt"), "3"));
  EXPECT_EQ(ReadFileBytes(K("dir\\THIRD.TXT")).value_or("?"), "3");
  ASSERT_TRUE(WriteFileBytes(K("dir\\third.txt"), "33"));
  EXPECT_EQ(ListFiles(K("dir\\*")),
            (std::vector<std::string>{"First.txt", "Second.txt", "Third.txt"}));
  ASSERT_TRUE(DeleteHostFile(K("dir\\THIRD.txt")));
  EXPECT_FALSE(FileExists(K("dir\\third.txt")));
}

TEST_F(HostFs, TextLinesAreJoinedWithCrLf) {
  struct Case {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\n", "a\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"a\n\nb\n", "a\r\n\r\nb\r\n"},
      {"a\rb\r\r\n", "a\rb\r\r\n"},  // only the CR right before the LF ends the line
      {"\n", "\r\n"},
  };
  for (const auto& c : cases) {
    Put("t.txt", c.bytes);
    EXPECT_EQ(ReadTextLines(K("t.txt")).value_or("?"), c.text) << c.bytes;
  }
  EXPECT_FALSE(ReadTextLines(K("missing.txt")).has_value());
  EXPECT_FALSE(ReadTextLines(K("")).has_value());  // a folder is not a file

  ASSERT_TRUE(WriteTextLines(K("out.txt"), {"<a>", "", "</a>"}));
  EXPECT_EQ(ReadFileBytes(K("out.txt")).value_or("?"), "<a>\r\n\r\n</a>\r\n");
  EXPECT_FALSE(WriteTextLines(K("no\\such\\folder\\x.txt"), {"x"}));
}

TEST_F(HostFs, AgeListingFoldersAndRenames) {
  EXPECT_EQ(FileAge(K("missing")), -1);
  Put("a.lumov", "x");
  fs::last_write_time(root_ / "a.lumov", fs::file_time_type::clock::now() - std::chrono::hours(48));
  int32_t old = FileAge(K("A.LUMOV"));
  EXPECT_NE(old, -1);
  Put("a.lumov", "y");
  EXPECT_NE(FileAge(K("a.lumov")), old);  // a day apart: the date part differs

  Put("m/Sub1/x", "");
  Put("m/sub2/y", "");
  Put("m/readme.TXT", "");
  Put("m/noext", "");
  EXPECT_EQ(ListDirectories(K("M")), (std::vector<std::string>{"Sub1", "sub2"}));
  EXPECT_EQ(ListFiles(K("m\\*.txt")), std::vector<std::string>{"readme.TXT"});
  EXPECT_EQ(ListFiles(K("m\\*.*")), (std::vector<std::string>{"noext", "readme.TXT"}));
  EXPECT_EQ(ListFiles(K("m\\?????e.*")), std::vector<std::string>{"readme.TXT"});
  EXPECT_TRUE(ListFiles(K("nowhere\\*")).empty());

  ASSERT_TRUE(MakeDirectories(K("new\\deep\\er")));
  EXPECT_TRUE(DirectoryExists(K("NEW\\Deep\\ER")));
  ASSERT_TRUE(RenameHostFile(K("m\\README.txt"), K("new\\r.txt")));
  EXPECT_TRUE(FileExists(K("new\\r.txt")));
  EXPECT_FALSE(FileExists(K("m\\readme.txt")));
  EXPECT_FALSE(RenameHostFile(K("m\\gone"), K("new\\g")));
}

TEST_F(HostFs, AReplacedFileIsWholeAndLeavesNothingBeside) {
  Put("Temp/Class.bin", "old");
  ASSERT_TRUE(ReplaceFileBytes(K("temp\\class.BIN"), "new bytes"));
  EXPECT_EQ(ReadFileBytes(K("Temp\\Class.bin")).value_or("?"), "new bytes");
  ASSERT_TRUE(ReplaceFileBytes(K("temp\\Fresh.bin"), "fresh"));
  EXPECT_EQ(ReadFileBytes(K("TEMP\\fresh.bin")).value_or("?"), "fresh");
  EXPECT_EQ(ListFiles(K("Temp\\*")), (std::vector<std::string>{"Class.bin", "Fresh.bin"}));
  // A folder in the way, or no folder to write in: false, and no file left.
  Put("Temp/Taken/x", "");
  EXPECT_FALSE(ReplaceFileBytes(K("temp\\taken"), "x"));
  EXPECT_FALSE(ReplaceFileBytes(K("nowhere\\a.bin"), "x"));
  EXPECT_EQ(ListFiles(K("Temp\\*")), (std::vector<std::string>{"Class.bin", "Fresh.bin"}));
  EXPECT_TRUE(fs::is_directory(root_ / "Temp/Taken"));
}

// A write that fails once its temporary file exists (the file size limit
// stops it half way) answers false, keeps the old file as it was and leaves
// nothing beside it. The limit is set in a child process of its own.
TEST_F(HostFs, AReplaceThatFailsHalfWayKeepsTheOldFileAndLeavesNothingBeside) {
  Put("Temp/Class.bin", "old");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool replaced = ReplaceFileBytes(K("temp\\class.BIN"), std::string(64 * 1024, 'x'));
    _exit(replaced ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write answered true";
  EXPECT_EQ(ReadFileBytes(K("Temp\\Class.bin")).value_or("?"), "old");
  EXPECT_EQ(ListFiles(K("Temp\\*")), (std::vector<std::string>{"Class.bin"}));
}

// Folders a path runs through are resolved once and remembered; a change on
// the disk must still be seen as if every component were looked up again.
TEST_F(HostFs, AFolderFoundIgnoringCaseGivesWayToTheExactSpelling) {
  Put("Kernel/a.txt", "upper");
  // An old folder: its change stamp can be trusted, so the match is remembered.
  fs::last_write_time(root_, fs::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_EQ(HostPathFor(K("kernel\\a.txt")), (root_ / "Kernel/a.txt").string());
  EXPECT_EQ(ReadFileBytes(K("kernel\\a.txt")).value_or("?"), "upper");
  Put("kernel/a.txt", "lower");  // made behind the module's back
  EXPECT_EQ(ReadFileBytes(K("kernel\\a.txt")).value_or("?"), "lower");
  EXPECT_EQ(ReadFileBytes(K("Kernel\\a.txt")).value_or("?"), "upper");
  fs::remove_all(root_ / "kernel");
  fs::rename(root_ / "Kernel", root_ / "KERNEL");
  EXPECT_EQ(ReadFileBytes(K("kernel\\a.txt")).value_or("?"), "upper");
  EXPECT_EQ(HostPathFor(K("kernel\\b.txt")), (root_ / "KERNEL/b.txt").string());
}

TEST_F(HostFs, AFolderThatGoesAwayIsLookedUpAgain) {
  Put("Temp/a.txt", "1");
  fs::last_write_time(root_, fs::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_TRUE(FileExists(K("Temp\\a.txt")));
  fs::remove_all(root_ / "Temp");
  Put("TEMP/a.txt", "2");
  EXPECT_EQ(ReadFileBytes(K("Temp\\a.txt")).value_or("?"), "2");
  EXPECT_EQ(HostPathFor(K("Temp\\b.txt")), (root_ / "TEMP/b.txt").string());
  fs::remove_all(root_ / "TEMP");
  // Nothing left: the path keeps its spelling, and a folder made for it is used.
  EXPECT_EQ(HostPathFor(K("Temp\\b.txt")), (root_ / "Temp/b.txt").string());
  EXPECT_FALSE(FileExists(K("Temp\\a.txt")));
  ASSERT_TRUE(MakeDirectories(K("Temp")));
  ASSERT_TRUE(WriteFileBytes(K("temp\\c.txt"), "3"));
  EXPECT_EQ(ReadFileBytes(K("Temp\\c.txt")).value_or("?"), "3");
  EXPECT_TRUE(fs::exists(root_ / "Temp/c.txt"));
}

TEST_F(HostFs, SymbolicLinksAreFollowedForStatus) {
  Put("target.txt", "t");
  Put("folder/x", "");
  fs::create_symlink(root_ / "target.txt", root_ / "link.txt");
  fs::create_directory_symlink(root_ / "folder", root_ / "link-folder");
  fs::create_symlink(root_ / "nothing", root_ / "dangling");
  fs::last_write_time(root_ / "target.txt",
                      fs::file_time_type::clock::now() - std::chrono::hours(3));
  EXPECT_TRUE(FileExists(K("LINK.txt")));
  EXPECT_EQ(FileModifiedNanos(K("link.txt")), FileModifiedNanos(K("target.txt")));
  EXPECT_EQ(FileAge(K("link.txt")), FileAge(K("target.txt")));
  EXPECT_TRUE(DirectoryExists(K("link-folder")));
  EXPECT_FALSE(FileExists(K("link-folder")));
  EXPECT_TRUE(FileExists(K("link-folder\\X")));
  EXPECT_FALSE(FileExists(K("dangling")));
  EXPECT_EQ(FileModifiedNanos(K("dangling")), -1);
}

}  // namespace
}  // namespace lumov
