#include "resources/files/kernel_fingerprint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/host_fs.h"
#include "resources/files/file_fingerprint.h"
#include "support/scratch_folder.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

class KernelFingerprint : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestFolder("kernel-fingerprint-test");
    fs::create_directories(root_ / "home/Temp");
    home_ = KernelPathFromHost((root_ / "home").string());
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Put(const std::string& relative, const std::string& bytes) {
    fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return KernelPathFromHost(p.string());
  }
  // Moves a file's modification time by some hours.
  void Touch(const std::string& relative, int hours) {
    fs::last_write_time(root_ / relative,
                        fs::file_time_type::clock::now() + std::chrono::hours(hours));
  }
  static int32_t Sum(const std::vector<std::string>& files) {
    uint32_t sum = 0;
    for (const std::string& f : files) sum += static_cast<uint32_t>(FileFingerprint(f));
    return static_cast<int32_t>(sum);
  }
  std::string Memo() {
    std::ifstream in(root_ / "home/Temp/f122_fingerprints", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetMemo(const std::string& text) {
    std::ofstream(root_ / "home/Temp/f122_fingerprints", std::ios::binary) << text;
  }

  // The memo with every fingerprint replaced by 1000, the stamps kept (the
  // figures then show which entries were taken).
  std::string Doctored() {
    std::string memo = Memo(), out;
    for (size_t pos = 0; pos < memo.size();) {
      size_t end = memo.find('\n', pos) + 1;
      std::string line = memo.substr(pos, end - pos);
      size_t tab = line.find('\t');
      out += tab == std::string::npos ? line : "1000" + line.substr(tab);
      pos = end;
    }
    return out;
  }

  fs::path root_;
  std::string home_;
};

TEST_F(KernelFingerprint, IsTheSumOfTheFilesFingerprints) {
  std::vector<std::string> files = {
      Put("home/Kernel/a.lumov", "class a"), Put("home/Kernel/b.lumov", "class b, longer"),
      Put("home/Kernel/x.dll", "ignored"), KernelPathFromHost((root_ / "home/missing").string())};
  const int32_t expected = Sum(files);
  ASSERT_NE(expected, 0);
  EXPECT_EQ(KernelFilesFingerprint(files, home_, 0), expected);
  EXPECT_EQ(KernelFilesFingerprint(files, home_, 0), expected);  // from the memo
  // Files changed moments ago are never kept.
  fs::remove(root_ / "home/Temp/f122_fingerprints");
  EXPECT_EQ(KernelFilesFingerprint(files, home_), expected);
  EXPECT_FALSE(fs::exists(root_ / "home/Temp/f122_fingerprints"));
  EXPECT_EQ(KernelFilesFingerprint(files, "", 0), expected);  // no home, no memo
}

TEST_F(KernelFingerprint, AFileIsReadAgainWhenItsStampChanges) {
  std::string a = Put("home/Kernel/a.lumov", "first");
  std::string b = Put("home/Kernel/b.lumov", "second");
  ASSERT_EQ(KernelFilesFingerprint({a, b}, home_, 0), Sum({a, b}));
  // A memo entry is taken while the file keeps its stamp.
  const std::string doctored = Doctored();
  SetMemo(doctored);
  EXPECT_EQ(KernelFilesFingerprint({a, b}, home_, 0), 2000);
  SetMemo(doctored);
  // The same size, other bytes and another time: read again.
  Put("home/Kernel/a.lumov", "FIRST");
  Touch("home/Kernel/a.lumov", -1);
  EXPECT_EQ(KernelFilesFingerprint({a, b}, home_, 0),
            static_cast<int32_t>(static_cast<uint32_t>(FileFingerprint(a)) + 1000u));
  // Another size.
  SetMemo(doctored);
  Put("home/Kernel/b.lumov", "second, longer");
  EXPECT_EQ(KernelFilesFingerprint({a, b}, home_, 0), Sum({a, b}));
  // The same files named from a home that moved: the memo of the old paths
  // (doctored again, its stamps true) is not taken for them.
  const std::string redone = Doctored();
  SetMemo(redone);
  ASSERT_EQ(KernelFilesFingerprint({a, b}, home_, 0), 2000);
  SetMemo(redone);
  fs::rename(root_ / "home", root_ / "moved");
  std::string movedHome = KernelPathFromHost((root_ / "moved").string());
  std::vector<std::string> moved = {KernelPathFromHost((root_ / "moved/Kernel/a.lumov").string()),
                                    KernelPathFromHost((root_ / "moved/Kernel/b.lumov").string())};
  EXPECT_EQ(KernelFilesFingerprint(moved, movedHome, 0), Sum(moved));
  EXPECT_NE(Sum(moved), 2000);
}

TEST_F(KernelFingerprint, ADamagedMemoIsReadAgain) {
  std::string a = Put("home/Kernel/a.lumov", "class a");
  const int32_t expected = Sum({a});
  const std::string damaged[] = {
      "",
      "not a memo\n",
      "lumov file fingerprints 1\n",
      "lumov file fingerprints 1\n77\t1\t2\t3\t4\t5\t" + a + "\n",  // another stamp
      "lumov file fingerprints 1\nx\ty\t" + a + "\n",
      "lumov file fingerprints 1\n77\t1\t2",  // cut off
      std::string("lumov file fingerprints 1\n\0\0\0\n", 30),
  };
  for (const std::string& memo : damaged) {
    SetMemo(memo);
    EXPECT_EQ(KernelFilesFingerprint({a}, home_, 0), expected) << memo;
    EXPECT_EQ(KernelFilesFingerprint({a}, home_, 0), expected) << memo;  // rewritten sound
  }
  // A memo that is a folder is only missed.
  fs::remove(root_ / "home/Temp/f122_fingerprints");
  fs::create_directories(root_ / "home/Temp/f122_fingerprints");
  EXPECT_EQ(KernelFilesFingerprint({a}, home_, 0), expected);
}

}  // namespace
}  // namespace lumov
