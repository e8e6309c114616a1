// docs/tutorial.md is followed as a reader follows it: in a fresh folder that
// holds the repository's build and docs, every step's files are saved from its
// code blocks (a block whose info string says file=NAME) and its commands run
// as written, one line at a time, from the top folder. A command that opens a
// window runs headless for a few frames instead. Every step's game must load
// and run without an error, and the finished game must play.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

struct TBlock {
  std::string language;
  std::string file;  // empty for a block that is not a file
  std::string text;
};

struct TStep {
  std::string title;
  std::vector<TBlock> blocks;
};

std::string SourceDir() {
  return std::string(LUMOV_FIXTURES) + "/../../..";
}

// The steps ("## Step ...") of the tutorial with their code blocks.
std::vector<TStep> ReadSteps(const std::string& markdown) {
  std::vector<TStep> steps;
  std::istringstream in(markdown);
  std::string line;
  TBlock* block = nullptr;
  while (std::getline(in, line)) {
    if (block) {
      if (line == "```") {
        block = nullptr;
      } else {
        block->text += line + "\n";
      }
      continue;
    }
    if (line.rfind("## ", 0) == 0) {
      if (line.rfind("## Step", 0) == 0) {
        steps.push_back({line.substr(3), {}});
      } else if (!steps.empty()) {
        steps.push_back({"", {}});  // a section after the steps holds no step
      }
      continue;
    }
    if (line.rfind("```", 0) != 0 || steps.empty() || steps.back().title.empty()) continue;
    TBlock b;
    std::istringstream info(line.substr(3));
    info >> b.language;
    for (std::string word; info >> word;) {
      if (word.rfind("file=", 0) == 0) b.file = word.substr(5);
    }
    steps.back().blocks.push_back(b);
    block = &steps.back().blocks.back();
  }
  while (!steps.empty() && steps.back().title.empty()) steps.pop_back();
  return steps;
}

// A command line as the tutorial writes it. A play command that would open a
// window gets options that run it headless for a few frames, and one without
// a log writes it to standard output, where the test reads it.
std::string Headless(const std::string& command) {
  const std::string player = "build/lumov ";
  if (command.rfind(player, 0) != 0) return command;
  std::string options;
  if (command.find("--headless") == std::string::npos) {
    options += "--headless --virtual-clock --frames 30 ";
  }
  if (command.find("--log") == std::string::npos) options += "--log - ";
  return player + options + command.substr(player.size());
}

// Lines of a run that tell of a fault: a message box, a failed compile, a
// run-time error.
std::string Faults(const std::string& output) {
  std::string faults;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    for (const char* mark :
         {"[message box]", "Error", "error", "Failed", "does not exist", "not defined", "cannot"}) {
      if (line.find(mark) != std::string::npos) {
        faults += line + "\n";
        break;
      }
    }
  }
  return faults;
}

uint32_t CountPixels(const TSurface& s, uint32_t color, int32_t left, int32_t top, int32_t right,
                     int32_t bottom) {
  uint32_t n = 0;
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) n += s.GetPixel(x, y) == color ? 1 : 0;
  }
  return n;
}

TEST(Tutorial, EveryStepRunsAsWrittenAndTheFinishedGamePlays) {
  std::vector<TStep> steps = ReadSteps(ReadFile(SourceDir() + "/docs/tutorial.md"));
  ASSERT_GE(steps.size(), 6u);
  std::string top = MakeScratchDir("tutorial");
  fs::create_directory_symlink(LUMOV_BUILD_DIR, top + "/build");
  fs::create_directory_symlink(fs::canonical(SourceDir() + "/docs"), top + "/docs");

  for (const TStep& step : steps) {
    SCOPED_TRACE(step.title);
    bool played = false;
    for (const TBlock& block : step.blocks) {
      if (!block.file.empty()) {
        WriteFile(top + "/" + block.file, block.text);
        continue;
      }
      if (block.language != "sh") continue;
      std::istringstream lines(block.text);
      for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        std::string command = Headless(line);
        auto r = RunCommand("/bin/sh", {"-c", "cd '" + top + "' && " + command});
        ASSERT_EQ(r.exitCode, 0) << command << "\n" << r.err;
        if (command.rfind("build/lumov ", 0) != 0) continue;
        played = true;
        std::string output = r.out + r.err;
        if (command.find("--log game.log") != std::string::npos) {
          output += ReadFile(top + "/game.log");
        }
        EXPECT_EQ(Faults(output), "") << command;
        EXPECT_NE(output.find("Loading Page"), std::string::npos) << command << "\n" << output;
      }
    }
    EXPECT_TRUE(played) << "every step plays its game";
  }

  // The finished game: the title page, then the game page after Space, the
  // ship moved to the right by the arrow key.
  std::string log = ReadFile(top + "/game.log");
  size_t title = log.find("Loading Page");
  size_t game = log.find("main.cmml", title);
  ASSERT_NE(title, std::string::npos) << log;
  EXPECT_NE(log.find("title.cmml", title), std::string::npos) << log;
  EXPECT_NE(game, std::string::npos) << log;
  std::string png = ReadFile(top + "/shot.png");
  TImageDecodeResult image = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  ASSERT_TRUE(image.surface) << image.error;
  const TSurface& s = *image.surface;
  const uint32_t shipBlue = 0x66CCFF;
  EXPECT_GT(CountPixels(s, shipBlue, 600, 520, 800, 560), 50u) << "the ship near the right edge";
  EXPECT_EQ(CountPixels(s, shipBlue, 0, 520, 500, 560), 0u) << "and not where it started";
  EXPECT_EQ(s.GetPixel(400, 300), 0x000030u) << "the game's dark blue";

  // The music step's recording holds the tune: something sounds in every
  // second of it, and the stars caught are too few to fill them all.
  std::string wav = ReadFile(top + "/music.wav");
  ASSERT_GT(wav.size(), 44u + 4 * 44100u);
  for (size_t second = 0; second + 1 < (wav.size() - 44) / (2 * 44100); ++second) {
    bool sounds = false;
    for (size_t i = 44 + second * 2 * 44100; i + 1 < 44 + (second + 1) * 2 * 44100; i += 2) {
      sounds = sounds || wav[i] != 0 || wav[i + 1] != 0;
    }
    EXPECT_TRUE(sounds) << "second " << second;
  }
}

}  // namespace
}  // namespace lumov::testing
