// The file watcher notices files written in place and files saved by a
// rename over them, reports each once, and ignores files it does not watch.
#include "platform/watch/file_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lumov {
namespace {

TEST(FileWatcher, NoticesWritesAndRenamesOfWatchedFilesOnly) {
  auto dir = std::filesystem::temp_directory_path() / "lumov-watch-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string a = (dir / "A.lumov").string(), b = (dir / "B.lumov").string();
  std::ofstream(a) << "1";
  std::ofstream(b) << "1";
  std::string error;
  auto watcher = CreateFileWatcher(error);
  ASSERT_TRUE(watcher) << error;
  ASSERT_TRUE(watcher->Watch(a));
  EXPECT_TRUE(watcher->Changed().empty());

  std::ofstream(a) << "2";
  std::ofstream(a) << "3";
  std::ofstream(b) << "2";
  EXPECT_EQ(watcher->Changed(), std::vector<std::string>{a});
  EXPECT_TRUE(watcher->Changed().empty()) << "reported once";

  // An editor's save: a new file renamed over the old one.
  std::ofstream(dir / "A.lumov.tmp") << "4";
  std::filesystem::rename(dir / "A.lumov.tmp", a);
  EXPECT_EQ(watcher->Changed(), std::vector<std::string>{a});

  watcher->Clear();
  std::ofstream(a) << "5";
  EXPECT_TRUE(watcher->Changed().empty());
  EXPECT_FALSE(watcher->Watch((dir / "no-such-folder" / "C.lumov").string()));
}

}  // namespace
}  // namespace lumov
