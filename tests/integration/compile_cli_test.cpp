/*
 * Runs lumov-dev on small class sources that each test writes into a scratch folder of its own,
 * and compares exit code, listing and error text. The --home folder decides which library a source
 * can extend: the scratch folder where no kernel class is needed, the build folder where a source
 * extends Object. Some checks pin the whole output, others just a prefix or a phrase, so a
 * reworded message breaks only some of them. The last test holds run and page to the report that
 * compile gives.
 */
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

// Offsets in the listing are hexadecimal, while addr in the records below it is decimal: Push 0 at
// 00000020 has the record addr=32. The record of a fused instruction points 4 bytes past its
// start, so PushThis_SMemberValPtr at 0000000C gives addr=16.
TEST(CompileCli, ListsTheMainProgramThenEachOwnMethodWithItsRecords) {
  std::string dir = MakeScratchDir("compile-listing");
  // bump(2) stands between the two functions yet is listed first, under main, which gathers the
  // statements outside functions. Neither function has a return, so both end in PushThis and Ret.
  WriteFile(dir + "/Counter.lumov",
            "function bump(by) { n = n + by; }\r\nbump(2);\r\nfunction reset() { n = 0; }\r\n");
  auto r = RunLumovDev({"compile", "--home", dir, dir + "/Counter.lumov"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "== main\n"
            "00000000:PushThis\n"
            "00000004:Push 2\n"
            "00000010:SCall 1,0\n"
            "0000001C:Pop\n"
            "00000020:Push 0\n"
            "op=Op_Push ,addr=4 ,info=\n"
            "op=Op_Push ,addr=32 ,info=\n"
            "op=Op_SCall ,addr=16 ,info=bump\n"
            "== bump\n"
            "00000000:PushThis_SMemberValPtr 0\n"
            "0000000C:PushThis_SMemberValPtr 0\n"
            "0000001C:ArgValPtr_Deref 0\n"
            "00000028:Add\n"
            "0000002C:Subst\n"
            "00000030:Pop\n"
            "00000034:PushThis\n"
            "00000038:Ret\n"
            "op=Op_SMemberValPtr ,addr=4 ,info=n\n"
            "op=Op_SMemberValPtr ,addr=16 ,info=n\n"
            "== reset\n"
            "00000000:PushThis_SMemberValPtr 0\n"
            "0000000C:Push 0\n"
            "00000018:Subst\n"
            "0000001C:Pop\n"
            "00000020:PushThis\n"
            "00000024:Ret\n"
            "op=Op_SMemberValPtr ,addr=4 ,info=n\n"
            "op=Op_Push ,addr=12 ,info=\n");
}

TEST(CompileCli, ErrorsGiveTheirPositionAndExitOne) {
  std::string dir = MakeScratchDir("compile-errors");
  // An expression statement is placed at its ";".
  WriteFile(dir + "/Bad.lumov", "x = 1;\r\na.b() = 3;\r\n");
  auto r = RunLumovDev({"compile", "--home", dir, dir + "/Bad.lumov"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // The ; of a.b() = 3; is the tenth character, which gives 2:10 and nine blanks before the caret.
  EXPECT_EQ(r.err, dir +
                       "/Bad.lumov:2:10: Bad:Left side of assertion cannot be a method "
                       "invocation.\na.b() = 3;\n         ^\n");
  // Column 3 is the =, the last token that fitted, not the ; in column 5 that cannot follow it.
  WriteFile(dir + "/Syntax.lumov", "x = ;\r\n");
  r = RunLumovDev({"compile", "--home", dir, dir + "/Syntax.lumov"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, dir + "/Syntax.lumov:1:3: Syntax Error" + dir + "/Syntax.lumov\nx = ;\n  ^\n");
  EXPECT_EQ(RunLumovDev({"compile", "--home", dir, dir + "/Missing.lumov"}).exitCode, 1);
}

// The two tools read a source alike, so one mistake has one position in
// both, whatever the file's line ends.
TEST(CompileCli, CompileAndParseAgreeOnThePosition) {
  std::string dir = MakeScratchDir("compile-parse-agree");
  // A lone \r has to count as a line end too, or the whole source would be one line and the place
  // no longer 2:5.
  for (const char* ends : {"\n", "\r\n", "\r"}) {
    std::string e = ends;
    WriteFile(dir + "/Gap.lumov", "x = 1;" + e + "y = 2" + e + "z = 3;" + e);
    auto compiled = RunLumovDev({"compile", "--home", dir, dir + "/Gap.lumov"});
    auto parsed = RunLumovDev({"parse", dir + "/Gap.lumov"});
    EXPECT_EQ(compiled.exitCode, 1);
    EXPECT_EQ(parsed.exitCode, 1);
    std::string place = dir + "/Gap.lumov:2:5: ";
    EXPECT_EQ(compiled.err.rfind(place, 0), 0u) << compiled.err;
    EXPECT_EQ(parsed.err, place + "syntax error\ny = 2\n    ^\n");
  }
}

TEST(CompileCli, SourcesExtendingKernelClassesCompileWithTheKernelLibrary) {
  std::string dir = MakeScratchDir("compile-kernel");
  WriteFile(dir + "/Child.lumov", "extends Object;\r\nprint(getClassName());\r\n");
  auto r = RunLumovDev({"compile", "--home", LUMOV_BUILD_DIR, dir + "/Child.lumov"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("NativeCall 1,print"), std::string::npos) << r.out;
}

TEST(CompileCli, DeepCallsAndLargeLiteralsRunAndPathologicalNestingSaysWhere) {
  std::string dir = MakeScratchDir("compile-large");
  std::string calls;
  // Sixteen nested calls around 0, each adding 1, print 16.
  for (int i = 0; i < 16; ++i) calls += "f(";
  calls += "0" + std::string(16, ')');
  // 1 << 20 is 1048576, the length the program prints. The comment of 300000 characters has to be
  // skipped whole for the last print to be reached.
  WriteFile(dir + "/Deep.lumov", "extends Object;\r\nfunction f(v) { return v + 1; }\r\nprint(" +
                                     calls + ");\r\ns = \"" + std::string(1 << 20, 'a') +
                                     "\";\r\nprint(s.length());\r\n/*" + std::string(300000, 'c') +
                                     "*/\r\nprint(\"done\");\r\n");
  auto r = RunLumovDev({"run", "--home", LUMOV_BUILD_DIR, dir + "/Deep.lumov"});
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(r.out, "16\n1048576\ndone\n");

  WriteFile(dir + "/TooDeep.lumov",
            "x = " + std::string(20000, '(') + "1" + std::string(20000, ')') + ";\r\n");
  r = RunLumovDev({"compile", "--home", dir, dir + "/TooDeep.lumov"});
  EXPECT_EQ(r.exitCode, 1);
  // Line 1, at a parenthesis a few hundred levels in.
  EXPECT_EQ(r.err.rfind(dir + "/TooDeep.lumov:1:", 0), 0u) << r.err.substr(0, 200);
  // The report goes on with the source line, over 40000 characters here, so only its first line is
  // kept.
  const std::string firstLine = r.err.substr(0, r.err.find('\n'));
  EXPECT_NE(firstLine.find(": Syntax Error"), std::string::npos) << firstLine;
  // 19 is the length of ": nested too deeply"; the two must change together.
  EXPECT_EQ(firstLine.substr(firstLine.size() - 19), ": nested too deeply") << firstLine;
}

TEST(CompileCli, AClassExtendingUserClassesIsListedAfterThemInAnyOrder) {
  std::string dir = MakeScratchDir("compile-several");
  WriteFile(dir + "/Base.lumov", "function greet() {\r\n  return 1;\r\n}\r\n");
  WriteFile(dir + "/Middle.lumov", "extends Base;\r\nfunction middle() {\r\n}\r\n");
  WriteFile(dir + "/Top.lumov", "extends Middle;\r\nfunction top() {\r\n  greet();\r\n}\r\n");
  // The superclasses come after the class listed, the farther one first.
  auto r = RunLumovDev(
      {"compile", "--home", dir, dir + "/Top.lumov", dir + "/Base.lumov", dir + "/Middle.lumov"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.rfind("== main\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("== top\n"), std::string::npos) << r.out;
  // The superclasses are compiled for Top's sake, but their methods stay out of the listing.
  EXPECT_EQ(r.out.find("== greet"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("== middle"), std::string::npos) << r.out;
  // Without them the superclass is missing; a broken one is named.
  r = RunLumovDev({"compile", "--home", dir, dir + "/Top.lumov"});
  EXPECT_EQ(r.exitCode, 1);
  // This replaces the good Middle with one broken on its second line; the error has to name that
  // file, though Top is the class asked for.
  WriteFile(dir + "/Middle.lumov", "extends Base;\r\nx = ;\r\n");
  r = RunLumovDev(
      {"compile", "--home", dir, dir + "/Top.lumov", dir + "/Base.lumov", dir + "/Middle.lumov"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind(dir + "/Middle.lumov:2:", 0), 0u) << r.err;
}

}  // namespace
}  // namespace lumov::testing

namespace lumov::testing {
namespace {

// One broken class: compile, run and page all name the same place.
TEST(CompileCli, RunAndPageReportACompileErrorAsCompileDoes) {
  std::string dir = MakeScratchDir("compile-run-page");
  WriteFile(dir + "/Bad.lumov", "extends Object;\nx = 1\ny = 2;\n");
  WriteFile(dir + "/bad.cmml",
            "<resourcelist name=\"bad\"><resourcelist name=\"classes\">"
            "<class name=\"Bad\" src=\"Bad.lumov\"/></resourcelist></resourcelist>\n");
  std::string report = dir +
                       "/Bad.lumov:2:5: Syntax error\nx = 1\n    ^\n"
                       "note: a statement ends with ';': is one missing at the end of line 2?\n";
  auto compiled = RunLumovDev({"compile", "--home", LUMOV_BUILD_DIR, dir + "/Bad.lumov"});
  EXPECT_EQ(compiled.exitCode, 1);
  EXPECT_EQ(compiled.err, report);
  auto ran = RunLumovDev({"run", "--home", LUMOV_BUILD_DIR, dir + "/Bad.lumov"});
  EXPECT_EQ(ran.exitCode, 1);
  // run adds a line of its own after the shared report; page is only checked to start with the
  // report, so what it prints afterwards is left open.
  EXPECT_EQ(ran.err, report + "Initialization Failed\n");
  auto paged = RunLumovDev({"page", "--home", LUMOV_BUILD_DIR, dir + "/bad.cmml"});
  EXPECT_EQ(paged.exitCode, 1);
  EXPECT_EQ(paged.err.rfind(report, 0), 0u) << paged.err;
}

}  // namespace
}  // namespace lumov::testing
