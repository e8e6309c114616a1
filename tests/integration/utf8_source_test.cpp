// UTF-8 sources and pages end to end: text written in UTF-8 reaches the
// screen as the same characters written in code page 932 do, and a character
// the code page lacks stops the game with its file, line and column.
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

// A one-page game whose class draws the title global of the page and a
// string literal of its own. `star`, `score` are the text in the encoding
// under test; `mark` is put before both files.
std::string MakeGame(const std::string& name, const std::string& mark, const std::string& star,
                     const std::string& score) {
  std::string dir = MakeScratchDir(name);
  WriteFile(dir + "/Title.lumov", mark +
                                      "extends Char;\n"
                                      "function draw() {\n"
                                      "  drawText(20, 20, $title, 16777215, 28, 1);\n"
                                      "  drawText(20, 80, \"" +
                                      score +
                                      " 100\", 16777215, 28, 1);\n"
                                      "}\n");
  WriteFile(dir + "/main.cmml", mark +
                                    "<resourcelist name=\"main\">\n"
                                    " <resourcelist name=\"classes\">\n"
                                    "  <class name=\"Title\" src=\"Title.lumov\"/>\n"
                                    " </resourcelist>\n"
                                    " <resourcelist name=\"global\">\n"
                                    "  <globalvalue name=\"$title\" value=\"%22" +
                                    star +
                                    "%22\"/>\n"
                                    "  <globalvalue name=\"$bgcolor\" value=\"0\"/>\n"
                                    " </resourcelist>\n"
                                    " <resourcelist name=\"gen\">\n"
                                    "  <generator className=\"Title\" name=\"$t\"/>\n"
                                    " </resourcelist>\n"
                                    "</resourcelist>\n");
  return dir;
}

TCommandResult Play(const std::string& dir) {
  return RunLumov({"--home", LUMOV_BUILD_DIR, "--headless", "--virtual-clock", "--frames", "5",
                   "--log", "-", "--screenshot", dir + "/shot.png", dir + "/main.cmml"});
}

TEST(Utf8Sources, TextFromUtf8FilesShowsAsTheSameCharacters) {
  // ★ はじめ  /  スコア
  const std::string starUtf8 = "\xE2\x98\x85 \xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81";
  const std::string scoreUtf8 = "\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2";
  const std::string starCp932 = "\x81\x9A \x82\xCD\x82\xB6\x82\xDF";
  const std::string scoreCp932 = "\x83\x58\x83\x52\x83\x41";
  const std::string utf8 = MakeGame("utf8-plain", "", starUtf8, scoreUtf8);
  const std::string bom = MakeGame("utf8-bom", "\xEF\xBB\xBF", starUtf8, scoreUtf8);
  const std::string cp932 = MakeGame("utf8-cp932", "", starCp932, scoreCp932);
  const std::string ascii = MakeGame("utf8-ascii", "", "?", "???");
  for (const std::string& dir : {utf8, bom, cp932, ascii}) {
    auto r = Play(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Initialization Failed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Syntax"), std::string::npos) << r.out;
  }
  const std::string shot = ReadFile(cp932 + "/shot.png");
  EXPECT_EQ(ReadFile(utf8 + "/shot.png"), shot);
  EXPECT_EQ(ReadFile(bom + "/shot.png"), shot);
  // The characters were drawn: a game with other text looks different.
  EXPECT_NE(ReadFile(ascii + "/shot.png"), shot);
}

TEST(Utf8Sources, ACharacterOutsideTheCodePageNamesFileLineAndColumn) {
  const std::string source = MakeGame("utf8-missing-char", "", "ok", "caf\xC3\xA9");
  auto r = Play(source);
  // Shown as every error with a place is: the line, with a caret under it.
  size_t at = r.out.find(
      "Title.lumov:4:24: the character U+00E9 is not in the kernel's "
      "character set (code page 932)\n");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string rest = r.out.substr(r.out.find('\n', at) + 1);
  EXPECT_EQ(
      rest.rfind(
          "  drawText(20, 80, \"caf? 100\", 16777215, 28, 1);\n" + std::string(23, ' ') + "^\n", 0),
      0u)
      << rest;

  const std::string page = MakeGame("utf8-missing-page", "", "\xF0\x9F\x98\x80", "ok");
  r = Play(page);
  EXPECT_NE(r.out.find("main.cmml:6:40: the character U+1F600 is not in the kernel's"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace lumov::testing
