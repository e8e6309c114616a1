// docs/mml.md as a reader uses it: its commands run as written, every song
// in it compiles, and its full example is the showcase's music.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

const std::string kRepository = std::string(LUMOV_FIXTURES) + "/../../..";

// The fenced code blocks of a Markdown text.
std::vector<std::string> CodeBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::istringstream in(text);
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      if (inside) blocks.push_back(block);
      inside = !inside;
      block.clear();
    } else if (inside) {
      block += line + "\n";
    }
  }
  return blocks;
}

bool IsSong(const std::string& block) {
  const char first = block.empty() ? ' ' : block[0];
  return first == ';' || first == '#' || (first >= 'A' && first <= 'J' && block[1] == ' ');
}

TEST(MmlDocs, EverySongInTheGuideCompilesAndTheFirstOneRenders) {
  const std::string dir = MakeScratchDir("mml-docs");
  int songs = 0;
  for (const std::string& block : CodeBlocks(ReadFile(kRepository + "/docs/mml.md"))) {
    if (!IsSong(block)) continue;
    const std::string name = songs++ == 0 ? "twinkle" : "song" + std::to_string(songs);
    WriteFile(dir + "/" + name + ".mml", block);
    auto r = RunLumovDev({"mml", dir + "/" + name + ".mml", dir + "/" + name + ".vnl"});
    EXPECT_EQ(r.exitCode, 0) << block << r.err;
  }
  EXPECT_GE(songs, 3);
  // "lumov-dev vnl2wav twinkle.vnl twinkle.wav": 16 beats at 120 a minute.
  auto wav = RunLumovDev({"vnl2wav", dir + "/twinkle.vnl", dir + "/twinkle.wav"});
  ASSERT_EQ(wav.exitCode, 0) << wav.err;
  const size_t samples = (ReadFile(dir + "/twinkle.wav").size() - 44) / 2;
  EXPECT_GE(samples, 8u * 44100);
  EXPECT_LE(samples, 8u * 44100 + 4410);
}

TEST(MmlDocs, TheFullExampleIsTheShowcaseMusic) {
  const std::vector<std::string> blocks = CodeBlocks(ReadFile(kRepository + "/docs/mml.md"));
  ASSERT_FALSE(blocks.empty());
  // The guide shows the voice lines of the file, without its comments.
  std::string voices;
  std::istringstream in(ReadFile(kRepository + "/examples/showcase/game.mml"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != ';') voices += line + "\n";
  }
  while (!voices.empty() && voices[0] == '\n') voices.erase(0, 1);
  EXPECT_EQ(blocks.back(), voices);
}

}  // namespace
}  // namespace lumov::testing
