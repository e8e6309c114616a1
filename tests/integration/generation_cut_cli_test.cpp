// A loop that never ends in a page's generation (a generator's onGenerate,
// a character's constructor) is cut as a loop in action() is: the error names
// its place, and the player goes on, so --frames ends the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(GenerationCutCli, AnEndlessLoopInGenerationIsCutAndTheRunEnds) {
  const std::string home = MakeScratchDir("generation-cut");
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  fs::copy(Fixture("endless"), home + "/game", fs::copy_options::recursive);
  struct TCase {
    const char* name;
    bool player;  // lumov, else lumov-dev page
    const char* page;
    const char* place;
    size_t frames;  // lines "frame" the ticker prints
  };
  for (const TCase& c : {
           // The ticker was made and appeared before the looper: it goes on.
           TCase{"onGenerate, player", true, "generate.cmml", "generate_looper.lumov:8:14", 5},
           TCase{"onGenerate, page command", false, "generate.cmml", "generate_looper.lumov:8:14",
                 5},
           // A constructor that never ends stops the page's construction.
           TCase{"constructor, player", true, "construct.cmml", "construct_looper.lumov:8:14", 0},
           TCase{"constructor, page command", false, "construct.cmml",
                 "construct_looper.lumov:8:14", 0},
       }) {
    const std::string page = home + "/game/" + c.page;
    TCommandResult r =
        c.player
            ? RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "5", page})
            : RunLumovDev({"page", page, "--frames", "5", "--home", home});
    EXPECT_EQ(r.exitCode, 0) << c.name << r.err;
    EXPECT_NE(r.err.find(std::string(c.place) +
                         ": The page's generation did not end within 246912000 instructions (an "
                         "endless loop?) and was cut."),
              std::string::npos)
        << c.name << r.err;
    EXPECT_EQ(Count(r.out, "frame\n"), c.frames) << c.name << r.out;
  }
}

// The player stays responsive: closing it (a scripted close, as the window's
// close button sends) ends a run that has no frame count.
TEST(GenerationCutCli, APlayerWhoseGenerationLoopedCanBeClosed) {
  const std::string home = MakeScratchDir("generation-close");
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  fs::copy(Fixture("endless"), home + "/game", fs::copy_options::recursive);
  WriteFile(home + "/input.txt", "3 close\n");
  for (const char* page : {"generate.cmml", "construct.cmml"}) {
    auto r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--input",
                       home + "/input.txt", home + "/game/" + page});
    EXPECT_EQ(r.exitCode, 0) << page << r.err;
    EXPECT_NE(r.err.find("did not end within"), std::string::npos) << page << r.err;
  }
}

}  // namespace
}  // namespace lumov::testing
