// The examples of the README, docs/language.md and docs/formats.md run and answer what the
// pages say: the class files (code blocks that begin with "// NAME.lumov") are
// saved and run with lumov-dev as the text shows, and a command shown with its
// output ("$ COMMAND" and the lines after it) prints that output.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

std::string SourceDir() {
  return std::string(LUMOV_FIXTURES) + "/../../..";
}

std::vector<std::string> CodeBlocks(const std::string& markdown) {
  std::vector<std::string> blocks;
  std::istringstream in(markdown);
  bool inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      if (inBlock) blocks.emplace_back();
      continue;
    }
    if (inBlock) blocks.back() += line + "\n";
  }
  return blocks;
}

// The class files of a page, by file name.
std::map<std::string, std::string> ClassFiles(const std::string& markdown) {
  std::map<std::string, std::string> files;
  for (const std::string& block : CodeBlocks(markdown)) {
    if (block.rfind("// ", 0) != 0) continue;
    std::string name = block.substr(3, block.find('\n') - 3);
    if (name.size() > 6 && name.substr(name.size() - 6) == ".lumov") files[name] = block;
  }
  return files;
}

TEST(DocsExamples, TheLanguageExamplesPrintWhatTheirCommentsSay) {
  std::string dir = MakeScratchDir("docs-language");
  auto files = ClassFiles(ReadFile(SourceDir() + "/docs/language.md"));
  files.merge(ClassFiles(ReadFile(SourceDir() + "/README.md")));
  for (const char* name : {"Shape.lumov", "Square.lumov", "Walker.lumov", "Mover.lumov",
                           "Greeter.lumov", "Compare.lumov"}) {
    ASSERT_EQ(files.count(name), 1u) << name;
    WriteFile(dir + "/" + name, files[name]);
  }
  struct TCase {
    std::vector<std::string> classes;
    std::string out;
  };
  const TCase cases[] = {
      {{"Square.lumov", "Shape.lumov"}, "a square of area 9\n1\n"},
      {{"Greeter.lumov"}, "Hello, Lumov!\n"},
      // The comparison rules, as the comments beside them say.
      {{"Compare.lumov"}, "0\n1\n1\n0\n1\n0\n0\n1\n1\n1\n"},
      {{"Walker.lumov"}, "ann step 1\nbob step 1\nann step 2\nbob step 2\nbob step 3\nboth done\n"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"run", "--home", LUMOV_BUILD_DIR};
    for (const std::string& file : c.classes) args.push_back(dir + "/" + file);
    auto r = RunLumovDev(args);
    EXPECT_EQ(r.exitCode, 0) << c.classes[0] << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.classes[0];
  }
  // The character example plays on a page: it moves two pixels a frame. A
  // second character, placed after it, prints where it stands each frame.
  WriteFile(dir + "/Watcher.lumov", "extends Char;\nfunction action() {\n  print($m.x);\n}\n");
  WriteFile(dir + "/mover.cmml",
            "<resourcelist name=\"m\">\n <resourcelist name=\"classes\">\n"
            "  <class name=\"Mover\" src=\"Mover.lumov\"/>\n"
            "  <class name=\"Watcher\" src=\"Watcher.lumov\"/>\n </resourcelist>\n"
            " <resourcelist name=\"gen\">\n"
            "<generator className=\"Mover\" name=\"$m\" inst_x=\"100\" inst_y=\"100\"/>\n"
            "<generator className=\"Watcher\" name=\"$w\"/>\n"
            " </resourcelist>\n</resourcelist>\n");
  fs::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel", dir + "/Kernel");
  auto page = RunLumovDev({"page", dir + "/mover.cmml", "--frames", "5", "--home", dir});
  EXPECT_EQ(page.exitCode, 0) << page.err;
  EXPECT_EQ(page.err.find("[message box]"), std::string::npos) << page.err;
  EXPECT_EQ(page.out, "102\n104\n106\n108\n110\n") << page.err;
}

TEST(DocsExamples, ACommandShownWithItsOutputPrintsThatOutput) {
  std::string text = ReadFile(SourceDir() + "/docs/formats.md");
  // Commands run from a top folder that holds the build and the docs.
  std::string top = MakeScratchDir("docs-commands");
  fs::create_directory_symlink(LUMOV_BUILD_DIR, top + "/build");
  fs::create_directory_symlink(fs::canonical(SourceDir() + "/docs"), top + "/docs");
  int commands = 0;
  for (const std::string& block : CodeBlocks(text)) {
    if (block.rfind("$ ", 0) != 0) continue;
    size_t end = block.find('\n');
    std::string command = block.substr(2, end - 2);
    std::string expected = block.substr(end + 1);
    auto r = RunCommand("/bin/sh", {"-c", "cd '" + top + "' && " + command});
    EXPECT_EQ(r.exitCode, 0) << command << "\n" << r.err;
    EXPECT_EQ(r.out, expected) << command;
    ++commands;
  }
  EXPECT_GT(commands, 0);
}

}  // namespace
}  // namespace lumov::testing
