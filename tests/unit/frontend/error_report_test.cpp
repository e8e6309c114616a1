// The error report: position, source line, caret and one line per frame.
#include "frontend/error_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/host_fs.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

// Needs no booted kernel, only real source files; the process id in the folder name keeps parallel
// test processes apart.
class ErrorReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lumov-error-report-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the bytes and answers the file's kernel path.
  std::string Source(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the line ends as given, since offsets depend on them.
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return KernelPathFromHost(p.string());
  }
  // Traces hold kernel paths but reports print host paths, so expected texts are built from this
  // one.
  std::string Host(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(ErrorReportTest, ACompileErrorShowsItsLineAndCaret) {
  // Offsets count in the text as the compiler reads it: lines joined by CR LF.
  std::string ship = Source("Ship.lumov", "extends Char;\n\nfunction f() {\n  y = 0\n}\n");
  TTraceList at{{ship, 39, "", ""}};
  EXPECT_EQ(FormatErrorReport("Syntax Error", at),
            Host("Ship.lumov") + ":4:7: Syntax Error\n  y = 0\n      ^");
}

TEST_F(ErrorReportTest, ARunTimeErrorListsItsFramesInnermostFirst) {
  std::string deep = Source("Deep.lumov",
                            "a();\r\nfunction a() {\r\n  b();\r\n}\r\n"
                            "function b() {\r\n  return 1 / 0;\r\n}\r\n");
  TTraceList trace{{deep, 51, "classes.Deep", "b"},
                   {deep, 25, "classes.Deep", "a"},
                   {deep, 3, "classes.Deep", ""}};
  std::string file = Host("Deep.lumov");
  EXPECT_EQ(FormatErrorReport("Division by zero", trace),
            file + ":6:3: Division by zero\n  return 1 / 0;\n  ^\n" + "  at Deep.b (" + file +
                ":6)\n" + "  at Deep.a (" + file + ":3)\n" + "  at Deep main program (" + file +
                ":1)");
}

TEST_F(ErrorReportTest, AnUnreadableSourceKeepsTheFileAndTheText) {
  // This file is never written, so the offset cannot become a line; without a path only the
  // message is left.
  TTraceList at{{KernelPathFromHost(Host("Gone.lumov")), 10, "", ""}};
  EXPECT_EQ(FormatErrorReport("Oops", at), Host("Gone.lumov") + ": Oops");
  EXPECT_EQ(FormatErrorReport("Oops", TTraceList{}), "Oops");
  EXPECT_EQ(FormatErrorReport("Oops", TTraceList{{"", 3, "", ""}}), "Oops");
}

}  // namespace
}  // namespace lumov::testing
