// Every block of Lumov code in the README and docs/*.md (a fence marked
// "lumov") compiles as pasted: a whole class as it stands, a few statements
// as the main program of a class of their own; a block marked "run" also runs
// to its end. The classes a page names (by "file=NAME.lumov" on the fence or
// a first line "// NAME.lumov") are there for the others to build on, each in
// its last version, so an example may use the classes shown before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

struct TBlock {
  std::string page;  // the Markdown file, relative to the source folder
  int line = 0;      // the line of its fence
  std::string code;
  std::string name;  // the class's file name, or empty
  bool run = false;
};

std::string SourceDir() {
  return std::string(LUMOV_FIXTURES) + "/../../..";
}

std::vector<TBlock> LumovBlocks(const std::string& page) {
  std::vector<TBlock> blocks;
  std::istringstream in(ReadFile(SourceDir() + "/" + page));
  bool inBlock = false, lumov = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      if (!inBlock) continue;
      std::istringstream info(line.substr(3));
      std::string word;
      info >> word;
      lumov = word == "lumov";
      if (!lumov) continue;
      TBlock block{page, number, "", "", false};
      while (info >> word) {
        if (word == "run") block.run = true;
        if (word.rfind("file=", 0) == 0) block.name = fs::path(word.substr(5)).filename().string();
      }
      blocks.push_back(block);
      continue;
    }
    if (!inBlock || !lumov) continue;
    TBlock& block = blocks.back();
    if (block.code.empty() && block.name.empty() && line.rfind("// ", 0) == 0 && line.size() > 9 &&
        line.substr(line.size() - 6) == ".lumov") {
      block.name = line.substr(3);
    }
    block.code += line + "\n";
  }
  return blocks;
}

std::vector<std::string> Pages() {
  std::vector<std::string> pages = {"README.md"};
  for (const auto& entry : fs::directory_iterator(SourceDir() + "/docs")) {
    if (entry.path().extension() == ".md")
      pages.push_back("docs/" + entry.path().filename().string());
  }
  return pages;
}

TEST(DocsCodeBlocks, EveryLumovBlockCompilesAsPastedAndMarkedOnesRun) {
  const std::string dir = MakeScratchDir("docs-code-blocks");
  int compiled = 0, ran = 0;
  for (const std::string& page : Pages()) {
    std::vector<TBlock> blocks = LumovBlocks(page);
    const std::string pageDir = dir + "/" + fs::path(page).stem().string();
    // The named classes of the page, each in its last version.
    std::map<std::string, std::string> named;
    for (const TBlock& b : blocks) {
      if (!b.name.empty()) named[b.name] = b.code;
    }
    for (const auto& [name, code] : named) WriteFile(pageDir + "/lib/" + name, code);
    for (size_t i = 0; i < blocks.size(); ++i) {
      const TBlock& b = blocks[i];
      SCOPED_TRACE(page + ":" + std::to_string(b.line));
      std::string code = b.code;
      bool wholeClass =
          code.rfind("extends ", 0) == 0 || code.find("\nextends ") != std::string::npos;
      if (!wholeClass) code = "extends Object;\n" + code;
      std::string file = pageDir + "/block" + std::to_string(i) + "/" +
                         (b.name.empty() ? "Example" + std::to_string(i) + ".lumov" : b.name);
      WriteFile(file, code);
      std::vector<std::string> args = {"compile", "--home", LUMOV_BUILD_DIR, file};
      for (const auto& [name, _] : named) {
        if (name != b.name) args.push_back(pageDir + "/lib/" + name);
      }
      TCommandResult r = RunLumovDev(args);
      EXPECT_EQ(r.exitCode, 0) << code << r.err;
      EXPECT_EQ(r.err, "") << code;
      ++compiled;
      if (!b.run) continue;
      args[0] = "run";
      r = RunLumovDev(args);
      EXPECT_EQ(r.exitCode, 0) << code << r.err;
      ++ran;
    }
  }
  // The README, the language, the library reference and the tutorial have
  // examples; some of them run.
  EXPECT_GE(compiled, 25);
  EXPECT_GE(ran, 2);
}

}  // namespace
}  // namespace lumov::testing
