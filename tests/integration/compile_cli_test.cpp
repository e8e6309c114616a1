#include <gtest/gtest.h>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

TEST(CompileCli, ListsTheMainProgramThenEachOwnMethodWithItsRecords) {
  std::string dir = MakeScratchDir("compile-listing");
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

TEST(CompileCli, ErrorsGiveTheirOffsetAndExitOne) {
  std::string dir = MakeScratchDir("compile-errors");
  WriteFile(dir + "/Bad.lumov", "x = 1;\r\na.b() = 3;\r\n");
  auto r = RunLumovDev({"compile", "--home", dir, dir + "/Bad.lumov"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "error at 17: Bad:Left side of assertion cannot be a method invocation.\n");
  WriteFile(dir + "/Syntax.lumov", "x = ;\r\n");
  r = RunLumovDev({"compile", "--home", dir, dir + "/Syntax.lumov"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.rfind("error at 2: Syntax Error", 0), 0u) << r.out;
  EXPECT_EQ(RunLumovDev({"compile", "--home", dir, dir + "/Missing.lumov"}).exitCode, 1);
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
  for (int i = 0; i < 16; ++i) calls += "f(";
  calls += "0" + std::string(16, ')');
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
  EXPECT_EQ(r.out.rfind("error at ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Syntax Error"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": nested too deeply"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lumov::testing
