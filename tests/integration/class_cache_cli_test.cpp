// The compiled class cache below the home folder, as a person meets it: a
// class file is used while its source is unchanged and its compiler is this
// one; a file another compiler (an older or newer player) wrote is never
// run, and the class is compiled and its file written anew.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

// The trailer after the class's records ends in its byte count (the word
// before the last four bytes), the mark, and holds the source path, the
// fingerprint and the checksum item ("checksum " and 16 digits) as strings of
// the records' encoding: the fingerprint is the 16 characters before its NUL,
// which stands right before the checksum item.
size_t FingerprintAt(const std::string& bytes) {
  const size_t checksumItem = 4 + 9 + 16 + 1;
  return bytes.size() - 8 - checksumItem - 1 - 16;
}

TEST(ClassCacheCli, AClassFileOfAnotherCompilerIsNeverRun) {
  const std::string home = MakeScratchDir("class-cache-compiler");
  fs::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel");
  const std::string source = home + "/Greeter.lumov";
  const std::string cache = home + "/Temp/c122_Greeterlumov";
  const auto written = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  auto run = [&] { return RunLumovDev({"run", "--home", home, source}); };

  // The old player's build of the class prints "old"; the source now says
  // "new" and has the time stamp the old file recorded.
  WriteFile(source, "extends Object;\nprint(\"old\");\n");
  fs::last_write_time(source, written);
  ASSERT_EQ(run().out, "old\n");
  const std::string oldFile = ReadFile(cache);
  WriteFile(source, "extends Object;\nprint(\"new\");\n");
  fs::last_write_time(source, written);
  fs::remove(cache);
  ASSERT_EQ(run().out, "new\n");
  const std::string newFile = ReadFile(cache);
  ASSERT_EQ(oldFile.substr(FingerprintAt(oldFile), 16), newFile.substr(FingerprintAt(newFile), 16));

  // Written by this compiler, the stale file is taken: the cache is in use.
  WriteFile(cache, oldFile);
  EXPECT_EQ(run().out, "old\n");

  // The same file from another compiler is refused and replaced.
  std::string otherCompiler = oldFile;
  char& digit = otherCompiler[FingerprintAt(otherCompiler)];
  digit = digit == '0' ? '1' : '0';
  WriteFile(cache, otherCompiler);
  auto r = run();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "new\n");
  EXPECT_EQ(ReadFile(cache), newFile);
}

}  // namespace
}  // namespace lumov::testing
