// The kernel script library and its natives, end to end: each fixture under
// fixtures/kernel is run with `lumov-dev run` on the staged Kernel/ folder and
// its prints, its messages and its exit code are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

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
  static const std::regex kPosition("^/.*:[0-9]+:[0-9]+: (.*)$");
  std::vector<std::string> lines = Lines(err);
  std::vector<std::string> messages;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_match(lines[i], m, kPosition)) {
      messages.push_back(m[1]);
      i += 2;  // the source line and the caret
    } else if (lines[i].rfind("  at ", 0) != 0) {
      messages.push_back(lines[i]);
    }
  }
  return messages;
}

TCommandResult RunFixture(const std::string& name, const std::string& home = LUMOV_BUILD_DIR,
                          bool verbose = false) {
  std::vector<std::string> args{"run", "--home", home, Fixture("kernel/" + name + ".lumov")};
  if (verbose) args.push_back("-v");
  return RunLumovDev(args);
}

struct TKernelCase {
  const char* fixture;
  int exitCode;
  const char* out;
  // Messages on standard error after boot: exactly these lines when exact,
  // else each of them within some line.
  std::vector<std::string> messages;
  bool exact = true;
};

void PrintTo(const TKernelCase& c, std::ostream* os) {
  *os << c.fixture;
}

class KernelNativesCli : public ::testing::TestWithParam<TKernelCase> {};

TEST_P(KernelNativesCli, PrintsMessagesAndExitCode) {
  const TKernelCase& c = GetParam();
  TCommandResult r = RunFixture(c.fixture);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_EQ(r.out, c.out) << r.err;
  std::vector<std::string> messages = MessagesAfterBoot(r.err);
  if (c.exact) {
    EXPECT_EQ(messages, c.messages) << r.err;
  } else {
    for (const std::string& m : c.messages) {
      EXPECT_TRUE(
          std::any_of(messages.begin(), messages.end(),
                      [&](const std::string& line) { return line.find(m) != std::string::npos; }))
          << m << " missing in\n"
          << r.err;
    }
  }
}

const TKernelCase kCases[] = {
    {"StringNatives",
     0,
     // substring(2), (4, 2), (-1, 2), (2, 0), (3, 100); charAt 0, 10, -1
     "cdef\n[]\nabc\n[]\ndef\n97\nabcdef\nabcdef\n"
     // length, concat leaves the receiver alone
     "6\nabcdef1.5\nabcdef\n"
     // split(): empty fields kept inside, an Array, nothing for the empty text
     "4:[a][b][][c]\nArray\n0:\n0:\n"
     // limit 2; trailing empty fields dropped without a limit, kept with -1
     "2:[a][b,c,d]\n2:[a][b]\n5:[a][b][][][]\n"
     // "" and null mean ","; "." is escaped; ".*" only its first character
     "2:[x][y]\n2:[x][y]\n3:[a][b][c]\n3:[a][b][c]\n3:[a][b][c]\n"
     // "/" (the pattern's delimiter), "|", and a separator whose text is null
     "2:[a][b|c]\n2:[a/b][c]\n2:[a][b]\n",
     {}},
    {"WideText",
     0,
     // two half-width katakana: 2 bytes, 1 character for wlength, but
     // wsubstring(0, 1) takes the first byte alone
     "2\n1\n1\n177\nｲ\n"
     // a, hiragana a (two bytes), half-width a, b
     "5\n3\nあ\nｱb\n2\naあｱb\n[]\nあ\n130\n",
     {}},
    {"ArrayNatives",
     0,
     "control 01\n"
     // size answers a float, also for an empty list
     "0 float 1\n2 float 1\n"
     // pack keeps 1.5, the string, -1 and 2
     "4:[1.5][x][-1][2]\n"
     // indexOf compares as == does, lightIndexOf by tag and payload
     "0\n-1\n0\n1\n-1\n1\n2\n3\n-1\n-1\n"
     // insert (also at the end), set answers the value, delete the element
     "3:[a][b][c]\nB\na\n2:[B][c]\n0:\n"
     // index errors end the child process only
     "got y\ngetAt 1 halted 1\ngetAt 2 halted 1\ngetAt -1 halted 1\nsetAt 2 halted 1\n"
     "insertAt 3 halted 1\ninserted at 2\ninsertAt 2 halted 1\ndeleteAt 3 halted 1\n"
     "deleted x\ndeleteAt 0 halted 1\n2:[y][z]\n",
     {"List index out of bounds (2)", "List index out of bounds (-1)",
      "List index out of bounds (2)", "List index out of bounds (3)",
      "List index out of bounds (3)"}},
    {"ForgedHandles",
     0,
     // list natives on a forged or wrong-kind body answer their receiver
     "1\n1\n1\n1\n1\n1\n1\nlists ok\n"
     // such a process reads as halted; the list it named is untouched
     "1\n1\n7\nprocesses ok\n"
     // a forged or freed string body reads as the empty text
     "[]0\n[]0\nstrings ok\n"
     // refcount: 0 for 12345, -8, 0 and a native; 1, then 2 for a live object
     "0\n0\n0\n0\n1\n2\n0\n0\nobjects ok\n",
     {}},
    {"Globals",
     0,
     // names without "$" reach no global
     "0\n5\n5\nv\n0\n0\n"
     // only new runs the constructor
     "constructor ran\nGlobals\nArray\n1\n0\n0\n0\n",
     {}},
    {"Processes",
     0,
     // suspend in a nested call ends the slice; isHalted answers the float 1
     "outer 1\ninner 1\nafter exec 1, halted 0\ninner 2\nouter 2\n"
     "after exec 2, halted 1 float 1\n"
     // one full slice per exec; a killed process does not run again
     "1\n1\n0\n1\n1\n"
     // errors end the child that raised them
     "fail 1\nfail halted 1\nunknownMethod halted 1\nnullName halted 1\n"
     "notAnObject halted 1\n"
     // no method name: the object's main program
     "child main program\nchild main program\n1\n"
     // a suspend of the main program ends only its slice
     "main before suspend\nmain after suspend\n",
     {"ゼロによる除算", "Methodnosuch is undefined.", "Methodnull is undefined.",
      "Process needs an object."}},
    {"SystemNatives",
     0,
     "1220 float 0\n1\n1\n1\n1\n1\n1\nframe rate set\n",
     {"Stack Overflow."},
     false},
    {"Print", 0, "first\none\n1.5\nnull\nlast\n", {}},
    {"NestedRuns", 0, "survived 199\n", {"Too many nested runs."}},
    {"MathHashReflection",
     0,
     "-1 1 1 0.5\n-1 -2 2\n0 0 1 1\n12 1 -0.5  \n0 1  4\n9 b bee\n7\n1 2 2 1\nint \n0\n"
     "after forged 1\n",
     {"is not a hash table."},
     false},
    {"RuntimeError", 2, "before\n", {"List index out of bounds (3)"}},
    {"SyntaxError", 1, "", {"Syntax Error", "SyntaxError.lumov", "Initialization Failed"}, false},
    {"CompileError",
     1,
     "",
     {"CompileError:Nowhere is not defined.", "Initialization Failed"},
     false},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, KernelNativesCli, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TKernelCase>& info) {
                           return std::string(info.param.fixture);
                         });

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
  std::vector<std::string> sources;
  for (size_t at = resources.find("src=\""); at != std::string::npos;
       at = resources.find("src=\"", at + 1)) {
    size_t from = at + 5;
    sources.push_back("Compiling kernel\\" +
                      resources.substr(from, resources.find('"', from) - from));
  }
  ASSERT_FALSE(sources.empty());
  std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(banner.size()),
                                lines.end());
  ASSERT_EQ(rest.size(), sources.size() + 3) << r.err;
  for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(rest[i], sources[i]);
  EXPECT_EQ(rest[sources.size()], "Setting Native Interfaces..");
  EXPECT_EQ(rest[sources.size() + 1], "Ready");
  EXPECT_EQ(rest[sources.size() + 2].rfind("Compiling ", 0), 0u);
  EXPECT_NE(rest[sources.size() + 2].find("Print.lumov"), std::string::npos);
}

TEST(KernelBootCli, ABrokenKernelLibraryEndsTheBoot) {
  const fs::path kernel = fs::path(LUMOV_BUILD_DIR) / "Kernel";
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
    fs::copy(kernel, fs::path(home) / "Kernel", fs::copy_options::recursive);
    WriteFile(home + "/Kernel/" + c.file, c.bytes);
    TCommandResult r = RunFixture("Print", home);
    EXPECT_EQ(r.exitCode, 1) << r.err;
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
  ASSERT_NE(at, std::string::npos);
  resources.insert(at + globals.size(), "<globalvalue name=\"$inits\" value=\"$inits%2B1\"/>");
  WriteFile(home + "/Kernel/resource.lumovres", resources);
  WriteFile(home + "/Inits.lumov", "extends Object;\nprint(\"inits \" + $inits);\n");
  TCommandResult r = RunLumovDev({"run", "--home", home, home + "/Inits.lumov"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "inits 1\n");
}

TEST(KernelBootCli, BadUsageAndMissingFilesFailBeforeRunning) {
  EXPECT_EQ(RunLumovDev({"run", "--home", LUMOV_BUILD_DIR}).exitCode, 1);
  TCommandResult missing =
      RunLumovDev({"run", "--home", LUMOV_BUILD_DIR, Fixture("kernel/Nowhere.lumov")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("Nowhere.lumov"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace lumov::testing
