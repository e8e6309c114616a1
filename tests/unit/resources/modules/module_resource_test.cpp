// Modules booted from a scratch home: the kernel library of the source tree is
// copied to Kernel/, the fixture module folders to Kernel/modules/, and the
// test module libraries (built beside the tests) into the hello module.

#include "resources/modules/module_resource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "pages/custom_resource.h"
#include "platform/fs/host_fs.h"
#include "resources/markup/message_port.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "runtime/lib/array_natives.h"
#include "runtime/lib/object_natives.h"
#include "runtime/lib/string_natives.h"
#include "runtime/vm/console_port.h"
#include "support/booted_kernel_test.h"
#include "support/test_host.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string>* shownLines = nullptr;

class ModuleTest : public BootedKernelTest {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    home_ = fs::path(LUMOV_BUILD_DIR) / "test-scratch" /
            ("modules-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "outside");
    const fs::path source = fs::path(LUMOV_TEST_DATA) / "..";
    fs::copy(source / "kernel", home_ / "Kernel", fs::copy_options::recursive);
    fs::copy(fs::path(LUMOV_TEST_DATA) / "fixtures_modules" / "home" / "Kernel" / "modules",
             home_ / "Kernel" / "modules", fs::copy_options::recursive);
    const fs::path built = fs::path(LUMOV_BUILD_DIR) / "test-modules";
    fs::copy_file(built / "hello_module.so", Hello("hello_module.so"));
    fs::copy_file(built / "plain_module.so", Hello("plain_module.so"));
    // The same library outside the modules tree, reached by a path that
    // climbs out and by a link that points out.
    fs::copy_file(built / "hello_module.so", home_ / "outside" / "hello_module.so");
    fs::create_symlink(home_ / "outside" / "hello_module.so", Hello("linked_module.so"));

    shownLines = &shown_;
    UseTestHost().onLine = [](std::string_view) {};
    UseTestHost().onMessage = [](std::string_view t) { shownLines->emplace_back(t); };
    UseTestHost().onBox = [](std::string_view t) { shownLines->emplace_back(t); };

    InstallCustomResourceKind();
    const std::string home = KernelPathFromHost(home_.string());
    SetHomeDirectory(home);
    root_ = BootKernelLibrary(home, {&ArrayNatives(), &ObjectNatives(), &StringNatives()});
    ASSERT_TRUE(root_);
  }

  void TearDown() override {
    ShutDownKernelLibrary(root_);
    SetCustomResourceFactory(nullptr);
    SetKernelLinks(nullptr);
    ResetTestHost();
    shownLines = nullptr;
    fs::remove_all(home_);
  }

  fs::path Hello(const std::string& name) const {
    return home_ / "Kernel" / "modules" / "hello" / name;
  }

  TModuleRes* Module(const std::string& name) {
    return dynamic_cast<TModuleRes*>(root_->Lookup("modules.hello." + name));
  }

  // Runs the main program of a new class made from body; answers its status.
  int Run(const std::string& body) {
    TRTTI* cls = AddClassFile(*root_, *root_, "Main", home_ / "Main.lumov",
                              "extends Object;\r\n" + body + "\r\n");
    return cls->compiled ? RunMain(cls) : -1;
  }

  std::string Global(const std::string& name) { return GlobalText(*root_, name); }

  fs::path home_;
  std::unique_ptr<TResource> root_;
  std::vector<std::string> shown_;
};

TEST_F(ModuleTest, ScriptsCallTheNativesAModuleLibraryBinds) {
  LoadModules();
  ASSERT_TRUE(root_->Lookup("modules.hello.Hello"));
  ASSERT_EQ(Run("h = new Hello();\n"
                "$twice = h.twice(21);\n"
                "$cut = h.twice(-7.9);\n"
                "$measured = h.measure(\"abcdefghij\");\n"
                "$echoed = h.echo(\"hi there\");\n"
                "$tag = h.tag(1.5);\n"
                "$calls = h.calls();\n"),
            0);
  EXPECT_EQ(Global("$twice"), "42");
  EXPECT_EQ(Global("$cut"), "-14");  // the float truncated toward zero
  // The full length comes back although only 3 bytes fit the buffer, and the
  // bytes past the buffer's end are untouched.
  EXPECT_EQ(Global("$measured"), "10");
  EXPECT_EQ(Global("$echoed"), "hi there");
  EXPECT_EQ(Global("$tag"), "2");
  // Each library's initModule runs once.
  EXPECT_EQ(Global("$calls"), "1");
}

TEST_F(ModuleTest, OnlyLibrariesInsideTheModulesTreeAreLoaded) {
  LoadModules();
  struct Case {
    const char* name;
    bool loaded;
  } cases[] = {
      {"lib", true},       // a ".dll" src found as the ".so" of the same name
      {"plain", true},     // no initModule: loaded and left alone
      {"missing", false},  // no such file
      {"escape", false},   // a path that climbs out of Kernel\modules
      {"linked", false},   // a link inside the folder that points out of it
  };
  for (const Case& c : cases) {
    TModuleRes* module = Module(c.name);
    ASSERT_TRUE(module) << c.name;
    EXPECT_EQ(module->Library() != nullptr, c.loaded) << c.name;
  }
  // A folder whose resource file bears another name is not a module.
  EXPECT_FALSE(root_->Lookup("modules.other"));
}

TEST_F(ModuleTest, BindingAnUndeclaredNativeShowsTheMessageAndAMissingClassNothing) {
  LoadModules();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].find("undeclared"), std::string::npos) << shown_[0];
  EXPECT_NE(shown_[0].find("Hello"), std::string::npos) << shown_[0];
}

TEST_F(ModuleTest, AModuleResourceFileOutsideTheTreeIsNotLinked) {
  fs::create_directories(home_ / "outside" / "away");
  fs::copy_file(Hello("hello.lumovres"), home_ / "outside" / "away" / "away.lumovres");
  fs::create_directories(home_ / "Kernel" / "modules" / "away");
  fs::create_symlink(home_ / "outside" / "away" / "away.lumovres",
                     home_ / "Kernel" / "modules" / "away" / "away.lumovres");
  LoadModules();
  EXPECT_FALSE(root_->Lookup("modules.away"));
  EXPECT_TRUE(root_->Lookup("modules.hello"));
}

TEST_F(ModuleTest, WithoutAModulesFolderNothingIsLinked) {
  fs::remove_all(home_ / "Kernel" / "modules");
  ClearDirectoryCache();
  LoadModules();
  TResource* modules = root_->Lookup("modules");
  ASSERT_TRUE(modules);
  EXPECT_EQ(static_cast<TResourceList*>(modules)->Count(), 0);
}

TEST(ModuleRoutineTableTest, RoutinesTakeEdgeValuesWithoutFault) {
  const LumovModuleTable& t = ModuleRoutineTable();
  auto L = [](TValue& v) { return reinterpret_cast<LumovValue*>(&v); };
  struct Case {
    TValue value;
    int32_t integer;
  } cases[] = {
      {IntValue(-5), -5},
      {FloatValue(2.9f), 2},
      {FloatValue(-2.9f), -2},
      {FloatValue(1e20f), INT32_MAX},
      {FloatValue(-1e20f), INT32_MIN},
      {FloatValue(std::numeric_limits<float>::quiet_NaN()), 0},
      {NullValue(), 0},
      {ErrorValue(3), 0},
  };
  for (Case& c : cases) EXPECT_EQ(t.integerOf(L(c.value)), c.integer) << ValueToText(c.value);
  EXPECT_EQ(t.integerOf(nullptr), 0);
  EXPECT_EQ(t.tagOf(nullptr), LUMOV_NULL);

  TValue v = IntValue(123456);
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(t.textOf(L(v), nullptr, 100), 6);  // measures only
  EXPECT_EQ(t.textOf(L(v), buffer, 0), 6);     // writes nothing
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(t.textOf(L(v), buffer, 1), 6);  // room for the zero byte only
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'x');
  EXPECT_EQ(t.textOf(nullptr, buffer, 4), 0);

  TValue args[3] = {IntValue(2), IntValue(1), IntValue(0)};  // arguments below this
  EXPECT_EQ(t.thisOf(L(args[2])), L(args[2]));
  EXPECT_EQ(t.argumentOf(L(args[2]), 2), L(args[0]));
  EXPECT_EQ(t.argumentOf(L(args[2]), 0), nullptr);
  EXPECT_EQ(t.argumentOf(L(args[2]), -1), nullptr);

  t.copyValue(L(args[0]), nullptr);
  EXPECT_EQ(args[0].tag, tvNull);
  t.setInteger(L(args[1]), 77);
  EXPECT_EQ(args[1].AsInt(), 77);
  t.copyValue(nullptr, L(args[1]));  // no destination: nothing happens
  t.setInteger(nullptr, 1);
}

TEST(ModuleLibraryPathTest, ADllSrcNamesTheSharedObjectOfTheSameName) {
  EXPECT_EQ(ModuleLibraryPath("\\h\\Kernel\\modules\\m\\lib.dll"),
            "\\h\\Kernel\\modules\\m\\lib.so");
  EXPECT_EQ(ModuleLibraryPath("LIB.DLL"), "LIB.so");
  EXPECT_EQ(ModuleLibraryPath("lib.so"), "lib.so");
  EXPECT_EQ(ModuleLibraryPath("dll"), "dll");
}

}  // namespace
}  // namespace lumov::testing
