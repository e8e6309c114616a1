// What a start keeps in Temp/ below the home folder to start faster (the
// compiled classes, the fingerprints of the kernel library's files) never
// changes what the start does: a kernel file that changes, a memo that is
// missing or damaged and a home folder that moved give what a start without
// any memo gives. The kernel fingerprint shows in the identification value a
// ranking page receives.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

const char* kRankingScript = R"(extends Object;
r = new Ranking();
r.setParam("score", 1);
r.openBrowser("http://example.org/r");
print("done");
)";

// The address the ranking opening names (with the identification value).
std::string RankingAddress(const std::string& home) {
  auto r = RunLumovDev({"run", "-v", "--home", home, home + "/rank.lumov"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("done"), std::string::npos) << r.out;
  const std::string all = r.out + r.err;  // the console lines go with -v
  size_t at = all.find("Web Browser: ");
  if (at == std::string::npos) return "(no address) " + all;
  return all.substr(at, all.find('\n', at) - at);
}

TEST(StartUpMemo, AChangedKernelFileChangesTheKernelFingerprintAsWithoutAMemo) {
  std::string home = MakeScratchDir("start-up-memo");
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  WriteFile(home + "/rank.lumov", kRankingScript);
  const auto copied = std::chrono::steady_clock::now();
  const std::string memo = home + "/Temp/f122_fingerprints";

  const std::string first = RankingAddress(home);
  ASSERT_NE(first.find("&ID="), std::string::npos) << first;
  // Files changed in the last seconds are never remembered: wait until the
  // copied library is old enough to be.
  std::this_thread::sleep_until(copied + std::chrono::milliseconds(4500));
  EXPECT_EQ(RankingAddress(home), first);
  ASSERT_TRUE(fs::exists(memo));
  EXPECT_EQ(RankingAddress(home), first);  // taken from the memo

  // A kernel class changes (a comment at its end): its fingerprint is read
  // again, and the class still works.
  std::ofstream(home + "/Kernel/classes/util/Ranking.lumov", std::ios::app) << "// changed\n";
  const std::string changed = RankingAddress(home);
  EXPECT_NE(changed, first);
  fs::remove(memo);
  EXPECT_EQ(RankingAddress(home), changed);
  WriteFile(memo, "lumov file fingerprints 1\n12\tthirty\n");
  EXPECT_EQ(RankingAddress(home), changed);

  // The home folder moves: the memo of the old paths is not taken.
  const std::string moved = home + "-moved";
  fs::rename(home, moved);
  EXPECT_EQ(RankingAddress(moved), changed);
  fs::remove_all(moved);
}

}  // namespace
}  // namespace lumov::testing
