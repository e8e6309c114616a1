/*
 * Checks lumov-dev tree by its exit code, standard output and standard error. The output has two
 * halves around a "--" line: the dotted names of the elements, then the markup written from the
 * tree. The first two tests compare that output whole, so a change in order, indentation or
 * escaping fails them. The last one covers a missing page, a broken link, a text without tags and
 * a call without a page.
 */
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

TEST(TreeCli, PrintsNamesThenTheMarkupTheTreeWrites) {
  // A page written on Windows: CR LF, a link whose folder and file differ in
  // case from the disk, an unknown tag, a closing tag with another name.
  auto r = RunLumovDev({"tree", Fixture("resources/Game/page.cmml")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The names start below the outermost list: it prints as <root>, and its own name, page1, shows
  // only in the markup. Values are written percent-escaped, so 50%25 stands for 50% and %22 for a
  // double quote, while the line break in multi is written as it is.
  EXPECT_EQ(r.out,
            "<root>\n"
            "classes\n"
            "classes.Player\n"
            "shared\n"
            "shared.multi\n"
            "global\n"
            "global.$score\n"
            "global.$title\n"
            "rate\n"
            "--\n"
            "<resourcelist name=\"page1\">\n"
            " <resourcelist name=\"classes\">\n"
            "  <class name=\"Player\" src=\"Player.lumov\" category=\"\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"shared\">\n"
            "  <param name=\"multi\" value=\"line1\n"
            "line2\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"global\">\n"
            "  <globalvalue name=\"$score\" value=\"0\"/>\n"
            "  <globalvalue name=\"$title\" value=\"%22Hi %3cthere%3e%22\"/>\n"
            " </resourcelist>\n"
            " <param name=\"rate\" value=\"50%25\"/>\n"
            "</resourcelist>\n");
  // Unknown tags are reported.
  EXPECT_EQ(r.err.find("class: Invalid Tag Name"), std::string::npos) << r.err;
  // The exit code checked above is 0 all the same: an unknown tag is reported but does not fail
  // the command.
  EXPECT_NE(r.err.find("stray: Invalid Tag Name"), std::string::npos) << r.err;
}

TEST(TreeCli, ShowsEveryKindAPageHoldsWithoutBuildingAnything) {
  // Nothing the elements name exists: no class is compiled, no picture read,
  // no library loaded.
  std::string dir = MakeScratchDir("tree-kinds");
  WriteFile(dir + "/page.cmml",
            "<resourcelist name=\"page\">\n"
            " <resourcelist name=\"classes\">\n"
            "  <class name=\"Hero\" src=\"Hero.lumov\" category=\"game\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"patterns\">\n"
            "  <cpattern name=\"$heroPic\" src=\"hero.png\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"gen\">\n"
            "<generator className=\"Hero\" name=\"$hero\" inst_x=\"4\" const_hp=\"3\"/>\n"
            " </resourcelist>\n"
            " <module name=\"native\" src=\"native.dll\"/>\n"
            "</resourcelist>\n");
  auto r = RunLumovDev({"tree", dir + "/page.cmml"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The markup is not a copy of the page. The module is listed as native in the names but has no
  // line below the "--", and the cpattern line comes back without its two blanks of indentation,
  // while the class line keeps them.
  EXPECT_EQ(r.out,
            "<root>\n"
            "classes\n"
            "classes.Hero\n"
            "patterns\n"
            "patterns.$heroPic\n"
            "gen\n"
            "gen.$hero\n"
            "native\n"
            "--\n"
            "<resourcelist name=\"page\">\n"
            " <resourcelist name=\"classes\">\n"
            "  <class name=\"Hero\" src=\"Hero.lumov\" category=\"game\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"patterns\">\n"
            "<cpattern name=\"$heroPic\" src=\"hero.png\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"gen\">\n"
            "<generator className=\"Hero\" name=\"$hero\" inst_x=\"4\" const_hp=\"3\"/>\n"
            " </resourcelist>\n"
            "</resourcelist>\n");
}

TEST(TreeCli, MissingFilesAndBadUsage) {
  auto missing = RunLumovDev({"tree", Fixture("resources/none.cmml")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("none.cmml is not found."), std::string::npos) << missing.err;

  std::string dir = MakeScratchDir("tree-cli");
  // The page itself can be read here; the message has to name the target of its link, and one
  // broken link is enough for exit code 1.
  WriteFile(dir + "/link.cmml", "<resourcelist><link src=\"gone.cmml\"/></resourcelist>");
  auto brokenLink = RunLumovDev({"tree", dir + "/link.cmml"});
  EXPECT_EQ(brokenLink.exitCode, 1);
  EXPECT_NE(brokenLink.err.find("gone.cmml is not found."), std::string::npos);

  WriteFile(dir + "/words.cmml", "no markup here");
  auto empty = RunLumovDev({"tree", dir + "/words.cmml"});
  EXPECT_EQ(empty.exitCode, 0);
  // With no element there is not even a <root> line, so only the separator between the two empty
  // halves is left, and that counts as success.
  EXPECT_EQ(empty.out, "--\n");

  EXPECT_EQ(RunLumovDev({"tree"}).exitCode, 1);
}

}  // namespace
}  // namespace lumov::testing
