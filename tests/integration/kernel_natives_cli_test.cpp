// The kernel script library and its natives, end to end: each fixture under
// fixtures/kernel is run with `lumov-dev run` on the staged Kernel/ folder and
// its prints, its messages and its exit code are compared with what the
// fixture itself says it expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "integration/cli_runner.h"
#include "integration/script_expectations.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

// getline drops the line ends, so a final newline adds no empty entry and an empty text gives an
// empty list. Empty lines in between stay, which the banner check below counts on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The messages on standard error (boot is quiet): of an error report
// ("FILE:LINE:COLUMN: MESSAGE", the source line, the caret, the "  at" frame
// lines) only its MESSAGE, other lines as they are.
std::vector<std::string> MessagesAfterBoot(const std::string& err) {
  // The position must start with an absolute path. "/k/A.lumov:3:5: Stopped." gives "Stopped.",
  // while a line that does not start with "/" is kept whole as a message.
  static const std::regex kPosition("^/.*:[0-9]+:[0-9]+: (.*)$");
  std::vector<std::string> lines = Lines(err);
  std::vector<std::string> messages;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_match(lines[i], m, kPosition)) {
      messages.push_back(m[1]);
      // With the loop's own ++i this passes three lines: a report at index 4 goes on at index 7.
      // The frame lines may be of any number, so the prefix test below drops them one by one.
      i += 2;  // the source line and the caret
    } else if (lines[i].rfind("  at ", 0) != 0) {
      messages.push_back(lines[i]);
    }
  }
  return messages;
}

// The name is the fixture's path below fixtures/kernel without its extension. The home must hold a
// Kernel/ folder; tests that alter the library pass their own copy. Without verbose, the standard
// error can be read as messages alone; with it, the boot's own lines come too.
TCommandResult RunFixture(const std::string& name, const std::string& home = LUMOV_BUILD_DIR,
                          bool verbose = false) {
  std::vector<std::string> args{"run", "--home", home, Fixture("kernel/" + name + ".lumov")};
  if (verbose) args.push_back("-v");
  return RunLumovDev(args);
}

// Every fixture that carries its expectations (integration/script_expectations.h).
std::vector<std::string> FixturesWithExpectations() {
  // Runs while the parameters are generated, before a test body starts. A .lumov file without
  // directives gets no value from ReadScriptExpectations and is left out, so helper classes can
  // lie beside the fixtures.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Fixture("kernel"))) {
    if (entry.path().extension() != ".lumov") continue;
    if (ReadScriptExpectations(ReadFile(entry.path().string()))) {
      names.push_back(entry.path().stem().string());
    }
  }
  // directory_iterator promises no order; sorting keeps the order of the tests the same on every
  // machine.
  std::sort(names.begin(), names.end());
  return names;
}

// The parameter is the fixture's file name without extension, so a new fixture with directives
// becomes a test with no change here.
class KernelScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(KernelScripts, PrintWhatTheyExpect) {
  const std::string& name = GetParam();
  // The parameter carries just the name, so the file is read and parsed a second time here.
  std::optional<TScriptExpectations> e =
      ReadScriptExpectations(ReadFile(Fixture("kernel/" + name + ".lumov")));
  ASSERT_TRUE(e);
  TCommandResult r = RunFixture(name);
  EXPECT_EQ(r.exitCode, e->exitCode) << r.err;
  EXPECT_EQ(r.out, e->out) << r.err;
  std::vector<std::string> messages = MessagesAfterBoot(r.err);
  // One expect-message-containing directive turns the exact comparison off, and other messages are
  // then let through. Without it the whole list must match in order, so a fixture that names no
  // message fails on any stray line.
  if (e->messagesContaining.empty()) {
    EXPECT_EQ(messages, e->messages) << r.err;
  }
  // Each part may occur in any message, and two parts may be found in the same one; their order is
  // not checked.
  for (const std::string& m : e->messagesContaining) {
    EXPECT_TRUE(
        std::any_of(messages.begin(), messages.end(),
                    [&](const std::string& line) { return line.find(m) != std::string::npos; }))
        << m << " missing in\n"
        << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KernelScripts, ::testing::ValuesIn(FixturesWithExpectations()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // The file name becomes the end of the test's name. GoogleTest accepts
                           // only letters, digits and underscores there, so a fixture called
                           // "a-b.lumov" would break the registration of the suite.
                           return info.param;
                         });

// Pins the directive format the fixtures rely on: trailing spaces count, a carriage return does
// not, and a bare "expect:" stands for an empty line. "expected:" is no directive, so a text that
// has only that yields no expectations at all.
TEST(KernelScriptExpectations, DirectivesAndTheirTexts) {
  std::optional<TScriptExpectations> e = ReadScriptExpectations(
      "// A fixture.\r\n// expect: one  \r\n// expect:\n// expect: \x82\xa0\n"
      "// expect-exit: 2\n// expect-message: Stopped.\n"
      "// expect-message-containing: part\nextends Object;\n// expected: not one\n");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->out, "one  \n\n\xe3\x81\x82\n");
  EXPECT_EQ(e->exitCode, 2);
  EXPECT_EQ(e->messages, std::vector<std::string>{"Stopped."});
  EXPECT_EQ(e->messagesContaining, std::vector<std::string>{"part"});
  EXPECT_FALSE(ReadScriptExpectations("extends Object;\nprint(1); // expected: 1\n"));
}

TEST(KernelBootCli, PrintsTheBannerAndBindsEveryGroupWithoutAMessage) {
  TCommandResult r = RunFixture("Print", LUMOV_BUILD_DIR, true);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines = Lines(r.err);
  const std::vector<std::string> banner = {
      "Welcome to Lumov System Ver 1.22",
      "",  // the copyright line, checked below
      "",
      "Starting System..",
      "TValue=8",
      "TVType=1",
      "TfObject=20",
      "Extended=10",
      "Loading Enviroment Values",
      "Loading Modules..",
      "Loading Kernel Resources..",
      "Compiling Kernel Resources..",
  };
  // Must hold before the loop indexes lines by the banner's positions and before the rest is cut
  // off behind it.
  ASSERT_GT(lines.size(), banner.size()) << r.err;
  for (size_t i = 0; i < banner.size(); ++i) {
    if (i == 1) {
      EXPECT_EQ(lines[i].rfind("Copyright ", 0), 0u) << lines[i];
    } else {
      EXPECT_EQ(lines[i], banner[i]) << "line " << i;
    }
  }
  // One compile line per class of the kernel resource file, then the natives
  // are bound without a single message, then Ready and the program's class.
  std::string resources = ReadFile(std::string(LUMOV_BUILD_DIR) + "/Kernel/resource.lumovres");
  // The expected compile lines come from the resource file itself, in its order, so adding a
  // kernel class needs no change here.
  std::vector<std::string> sources;
  for (size_t at = resources.find("src=\""); at != std::string::npos;
       at = resources.find("src=\"", at + 1)) {
    size_t from = at + 5;
    std::string src = resources.substr(from, resources.find('"', from) - from);
    std::replace(src.begin(), src.end(), '\\', '/');
    // Host paths: the staged library's own.
    sources.push_back("Compiling " + std::string(LUMOV_BUILD_DIR) + "/Kernel/" + src);
  }
  ASSERT_FALSE(sources.empty());
  std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(banner.size()),
                                lines.end());
  // The 3 are the native interfaces line, Ready and the program's own class. The exact count is
  // what proves that binding gave no message, and it guards the indexes below.
  ASSERT_EQ(rest.size(), sources.size() + 3) << r.err;
  for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(rest[i], sources[i]);
  EXPECT_EQ(rest[sources.size()], "Setting Native Interfaces..");
  EXPECT_EQ(rest[sources.size() + 1], "Ready");
  EXPECT_EQ(rest[sources.size() + 2].rfind("Compiling ", 0), 0u);
  EXPECT_NE(rest[sources.size() + 2].find("Print.lumov"), std::string::npos);
}

TEST(KernelBootCli, ABrokenKernelLibraryEndsTheBoot) {
  const fs::path kernel = fs::path(LUMOV_BUILD_DIR) / "Kernel";
  // The bytes replace the whole named file, and each of the messages must occur somewhere on
  // standard error.
  struct TBroken {
    const char* name;
    const char* file;  // below Kernel/
    const char* bytes;
    std::vector<std::string> messages;
  } cases[] = {
      {"empty", "resource.lumovres", "", {"Kernel resources are empty."}},
      {"syntax",
       "classes/util/System.lumov",
       "extends classes.lang.Object;\n}\n",
       {"Initialization Failed"}},
      {"missing",
       "resource.lumovres",
       "<resourcelist name=\"root\"><resourcelist name=\"classes\">"
       "<class name=\"Gone\" src=\"classes\\Gone.lumov\"/></resourcelist></resourcelist>",
       {"Initialization Failed"}},
  };
  for (const TBroken& c : cases) {
    SCOPED_TRACE(c.name);
    std::string home = MakeScratchDir(std::string("kernel-") + c.name);
    // Each case breaks its own copy, because the staged library is shared with the other tests.
    fs::copy(kernel, fs::path(home) / "Kernel", fs::copy_options::recursive);
    WriteFile(home + "/Kernel/" + c.file, c.bytes);
    TCommandResult r = RunFixture("Print", home);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The script prints when it runs, so an empty output shows that the boot stopped before it.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find("\nReady\n"), std::string::npos) << r.err;
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
  }
}

TEST(KernelBootCli, RunInitializesTheKernelTreeOnceAsThePlayerDoes) {
  // A kernel global whose initial expression counts how often it ran.
  std::string home = MakeScratchDir("kernel-init-once");
  fs::copy(fs::path(LUMOV_BUILD_DIR) / "Kernel", fs::path(home) / "Kernel",
           fs::copy_options::recursive);
  std::string resources = ReadFile(home + "/Kernel/resource.lumovres");
  const std::string globals = "<resourcelist name=\"usrglobal\">";
  size_t at = resources.find(globals);
  // The insertion below counts from this position, so a resource file without the list must stop
  // the test here.
  ASSERT_NE(at, std::string::npos);
  // %2B is the percent-encoded plus sign, so the initial value is $inits+1. One evaluation leaves
  // 1; initializing the tree a second time would leave 2.
  resources.insert(at + globals.size(), "<globalvalue name=\"$inits\" value=\"$inits%2B1\"/>");
  WriteFile(home + "/Kernel/resource.lumovres", resources);
  WriteFile(home + "/Inits.lumov", "extends Object;\nprint(\"inits \" + $inits);\n");
  TCommandResult r = RunLumovDev({"run", "--home", home, home + "/Inits.lumov"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "inits 1\n");
}

TEST(KernelBootCli, BadUsageAndMissingFilesFailBeforeRunning) {
  // Options without a script are refused with 1, whereas "cut" without pictures answers 2.
  EXPECT_EQ(RunLumovDev({"run", "--home", LUMOV_BUILD_DIR}).exitCode, 1);
  TCommandResult missing =
      RunLumovDev({"run", "--home", LUMOV_BUILD_DIR, Fixture("kernel/Nowhere.lumov")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("Nowhere.lumov"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace lumov::testing
