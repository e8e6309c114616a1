/*
 * Checks the message catalogue, which looks up translated texts in Kernel/message.ini under a home
 * folder. Each test starts from an empty scratch folder, writes the file if it needs one and sets
 * the home before the first lookup. A key without a usable line comes back as its own text.
 */
#include "runtime/vm/catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test process: ctest runs tests in parallel.
    home_ = fs::path(LUMOV_BUILD_DIR) / "test-scratch" / ("catalogue-" + std::to_string(getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "Kernel");
  }
  void TearDown() override {
    // The home setting outlasts the fixture, so it is reset before its folder is deleted.
    SetCatalogueHome("");
    fs::remove_all(home_);
  }
  void WriteMessages(const std::string& bytes) {
    // Binary mode keeps the line ends and high bytes exactly as given. The temporary stream closes
    // at the end of this statement, so the file is complete before the home is set.
    std::ofstream(home_ / "Kernel" / "message.ini", std::ios::binary) << bytes;
    SetCatalogueHome(home_.string());
  }
  fs::path home_;
};

TEST_F(Catalogue, WithoutAFileEveryKeyIsItsOwnText) {
  SetCatalogueHome(home_.string());
  EXPECT_EQ(CatalogueText(" is undefined."), " is undefined.");
}

TEST_F(Catalogue, LinesTranslateKeysIgnoringCaseButNotBlanks) {
  WriteMessages(
      " is "
      "undefined.="
      "\x82\xaa\x92\xe8\x8b\x60\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\r\n"
      "Stopping=\r\n"
      "no equals sign here\r\n"
      "Class=KLASSE\n"
      "class=second line of the same key\n"
      "a=b=c\n");
  EXPECT_EQ(CatalogueText(" is undefined."),
            "\x82\xaa\x92\xe8\x8b\x60\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1");
  EXPECT_EQ(CatalogueText("is undefined."), "is undefined.");  // the leading blank counts
  EXPECT_EQ(CatalogueText("Stopping"), "Stopping");            // empty text: English
  EXPECT_EQ(CatalogueText("no equals sign here"), "no equals sign here");
  EXPECT_EQ(CatalogueText("CLASS"), "KLASSE");  // first line of a key wins
  EXPECT_EQ(CatalogueText("a"), "b=c");         // split at the first "="
}

}  // namespace
}  // namespace lumov::testing
