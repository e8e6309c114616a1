/*
 * Checks how captions and the caption font follow Kernel/message.ini in the catalogue's home
 * folder. A test writes that file, names the home and calls ApplyCaptions, and only then reads
 * Caption and CaptionFont. Captions outlive a test, so the fixture returns them to the state
 * without a home.
 */
#include "host/ui/captions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

class CaptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder.
    home_ = fs::path(LUMOV_BUILD_DIR) / "test-scratch" / ("captions-" + std::to_string(getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "Kernel");
    SetCatalogueHome(home_.string());
  }
  void TearDown() override {
    SetCatalogueHome("");
    ApplyCaptions();
    fs::remove_all(home_);
  }
  // The temporary stream closes at the end of its statement, so the whole file is on disk before
  // the home is named again. A second call replaces the old text, it does not add to it.
  void WriteMessages(const std::string& bytes) {
    std::ofstream(home_ / "Kernel" / "message.ini", std::ios::binary) << bytes;
    SetCatalogueHome(home_.string());
  }
  fs::path home_;
};

TEST_F(CaptionsTest, WithoutAMessageFileCaptionsAreTheEnglishKeys) {
  ApplyCaptions();
  struct {
    const char* window;
    const char* control;
    const char* text;
  } cases[] = {{"Main", "S1", "&Run"},          {"Main", "N4", "&New"},
               {"Main", "P2", "Frame Manager"}, {"Main", "F3", "Load Average"},
               {"Main", "Exit1", "E&xit"},      {"About", "", "Application Properties"},
               {"About", "Label8", "."},        {"Input", "Prompt", "Input Strings:"},
               {"YesNo", "No", "&No"},          {"Main", "About1", "&About.."},
               {"Main", "NoSuchItem", ""}};
  // An unknown control gives an empty caption, not an error.
  for (const auto& c : cases) EXPECT_EQ(Caption(c.window, c.control), c.text) << c.control;
  EXPECT_EQ(CaptionFont(), "Arial");
}

TEST_F(CaptionsTest, AMessageFileTranslatesCaptionsAndFontButNotFixedItems) {
  WriteMessages(
      "&run=Lancer\r\n"
      "Arial=IPAGothic\r\n"
      "&About..=A propos\r\n"
      "Confirm=\r\n"
      "Cancel Annuler\r\n"
      "License=Licence\r\n");
  ApplyCaptions();
  EXPECT_EQ(Caption("Main", "S1"), "Lancer");  // keys ignore case
  EXPECT_EQ(Caption("Main", "R1"), "Lancer");  // the menu "&Run" shares the key
  EXPECT_EQ(CaptionFont(), "IPAGothic");
  EXPECT_EQ(Caption("Main", "About1"), "&About..");  // keeps its caption
  EXPECT_EQ(Caption("YesNo", ""), "Confirm");        // an empty text leaves English
  EXPECT_EQ(Caption("Input", "Cancel"), "Cancel");   // a line without "=" never matches
  EXPECT_EQ(Caption("About", "License1"), "Licence");
  EXPECT_EQ(Caption("About", "License2"), "Licence");

  // Language..: the captions follow a changed file.
  WriteMessages("&Run=Start\r\n");
  ApplyCaptions();
  EXPECT_EQ(Caption("Main", "S1"), "Start");
  // The new file has no Arial line, so the earlier IPAGothic must not linger.
  EXPECT_EQ(CaptionFont(), "Arial");
}

}  // namespace
}  // namespace lumov
