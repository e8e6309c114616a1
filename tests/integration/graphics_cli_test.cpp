#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

std::string Pic(const std::string& name) {
  return Fixture("graphics/" + name);
}

TEST(CutCli, ListsThePatternsOfAPicture) {
  struct Case {
    std::vector<std::string> files;
    std::string out;
  };
  const Case cases[] = {
      {{"three_frames.bmp"},
       "0 3 3 13 13 0x000000\n1 17 3 27 13 0x000000\n2 31 3 41 13 0x000000\n"},
      // A magenta frame and a black one: each pattern keyed by its own frame.
      {{"two_keys.png"}, "0 2 2 5 5 0xFF00FF\n1 9 2 13 6 0x000000\n"},
      // A gap in a top edge: one pattern over the picture, then the console
      // lines of the failed cut.
      {{"gap.bmp"}, "0 1 1 30 20 0xFFFFFF\n(2,2)-(2,-1)\nfail to q\n"},
      // A picture without patterns takes no numbers.
      {{"empty.png", "two_keys.png"}, "0 2 2 5 5 0xFF00FF\n1 9 2 13 6 0x000000\n"},
      {{"two_keys.png", "two_keys.png"},
       "0 2 2 5 5 0xFF00FF\n1 9 2 13 6 0x000000\n2 2 2 5 5 0xFF00FF\n3 9 2 13 6 0x000000\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"cut"};
    for (const auto& f : c.files) args.push_back(Pic(f));
    auto r = RunLumovDev(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.files[0];
  }
}

TEST(CutCli, BrokenAndMissingPicturesFailWithTheirName) {
  for (const std::string name : {"truncated.bmp", "no_such_picture.png"}) {
    auto r = RunLumovDev({"cut", Pic(name)});
    EXPECT_EQ(r.exitCode, 1) << name;
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_NE(RunLumovDev({"cut", Pic("truncated.bmp")}).err.find("truncated"), std::string::npos);
  EXPECT_EQ(RunLumovDev({"cut"}).exitCode, 2);
}

}  // namespace
}  // namespace lumov::testing
