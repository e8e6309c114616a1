/*
 * Checks how message texts are looked up by key: from a message.ini under the home folder's Kernel
 * directory, from the translation of the chosen language or, when neither gives a text, as the key
 * itself. Home folder and language are settings outside the fixtures, so each test sets what it
 * needs before calling CatalogueText and resets it at the end. Some tests write their own files
 * into a scratch folder; the ShippedLanguages tests read those under LUMOV_BUILD_DIR.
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
    // Process ids come round again, so a folder from an earlier run may still be here; its
    // message.ini would spoil the test that expects no file.
    fs::remove_all(home_);
    fs::create_directories(home_ / "Kernel");
  }
  void TearDown() override {
    SetCatalogueHome("");
    fs::remove_all(home_);
  }
  // The stream is a temporary, so the file is flushed and closed before the home is set. Binary
  // mode keeps the mixed line ends exactly as the test wrote them.
  void WriteMessages(const std::string& bytes) {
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
  // This also shows that the carriage return is cut off: otherwise the text would be "\r", not
  // empty.
  EXPECT_EQ(CatalogueText("Stopping"), "Stopping");            // empty text: English
  EXPECT_EQ(CatalogueText("no equals sign here"), "no equals sign here");
  EXPECT_EQ(CatalogueText("CLASS"), "KLASSE");  // first line of a key wins
  EXPECT_EQ(CatalogueText("a"), "b=c");         // split at the first "="
}

}  // namespace
}  // namespace lumov::testing

namespace lumov::testing {
namespace {

// The translation files the kernel ships, read from the staged library.
class ShippedLanguages : public ::testing::Test {
 protected:
  void SetUp() override { SetCatalogueHome(LUMOV_BUILD_DIR); }
  void TearDown() override {
    SetCatalogueLanguage(TLanguage::kOriginal);
    SetCatalogueHome("");
  }
  // Joins two separately translated pieces around the name. The pieces must bring their own
  // blanks: the original "Method" has none, hence "MethodaddScor", while the English piece ends in
  // one.
  static std::string Message(const std::string& name) {
    return CatalogueText("Method") + name + CatalogueText(" is not defined.");
  }
};

TEST_F(ShippedLanguages, EachLanguageBuildsTheSameMessageFromThePieces) {
  struct TCase {
    TLanguage language;
    std::string text;
    bool readable;
  };
  const TCase cases[] = {
      {TLanguage::kOriginal, "MethodaddScor is not defined.", false},
      {TLanguage::kEnglish, "Method addScor is not defined.", true},
      // "メソッド addScor は定義されていません。" in the kernel's code page.
      {TLanguage::kJapanese,
       "\x83\x81\x83\x5c\x83\x62\x83\x68 addScor \x82\xcd\x92\xe8\x8b\x60\x82\xb3\x82\xea\x82\xc4"
       "\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42",
       true},
  };
  for (const TCase& c : cases) {
    // Only the language changes between rounds, so a switch has to take effect without setting the
    // home again.
    SetCatalogueLanguage(c.language);
    EXPECT_EQ(Message("addScor"), c.text) << LanguageName(c.language);
    EXPECT_EQ(ReadableTexts(), c.readable) << LanguageName(c.language);
  }
}

TEST_F(ShippedLanguages, LanguagesAreNamedAndUnknownNamesAreRefused) {
  EXPECT_EQ(LanguageFromName("English"), TLanguage::kEnglish);
  EXPECT_EQ(LanguageFromName("JAPANESE"), TLanguage::kJapanese);
  EXPECT_EQ(LanguageFromName("original"), TLanguage::kOriginal);
  EXPECT_EQ(LanguageFromName("klingon"), std::nullopt);
  EXPECT_EQ(LanguageFromName(""), std::nullopt);
  for (TLanguage l : {TLanguage::kEnglish, TLanguage::kJapanese, TLanguage::kOriginal}) {
    EXPECT_EQ(LanguageFromName(LanguageName(l)), l);
  }
}

// The two files overlap in one key. "Method" comes from message.ini in both languages, even though
// the key is written "method" there; "Variable" is only in english.ini, so it loses its trailing
// blank once the language is kOriginal.
TEST(CatalogueLanguage, AMessageFileWinsOverTheShippedTranslation) {
  fs::path home =
      fs::path(LUMOV_BUILD_DIR) / "test-scratch" / ("languages-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "Kernel" / "messages");
  std::ofstream(home / "Kernel" / "messages" / "english.ini", std::ios::binary)
      << "Method=Method \nVariable=Variable \n";
  std::ofstream(home / "Kernel" / "message.ini", std::ios::binary) << "method=Routine \n";
  SetCatalogueHome(home.string());
  SetCatalogueLanguage(TLanguage::kEnglish);
  EXPECT_EQ(CatalogueText("Method"), "Routine ");
  EXPECT_EQ(CatalogueText("Variable"), "Variable ");
  // Besides the check, this puts the language back for the tests that follow.
  SetCatalogueLanguage(TLanguage::kOriginal);
  EXPECT_EQ(CatalogueText("Method"), "Routine ");
  EXPECT_EQ(CatalogueText("Variable"), "Variable");
  SetCatalogueHome("");
  fs::remove_all(home);
}

}  // namespace
}  // namespace lumov::testing
