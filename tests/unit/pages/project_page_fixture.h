// A standard tree as the root and a scratch folder on disk for project and
// page files; classes "compile" through a stand-in compiler.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pages/page_loader.h"
#include "pages/project_manager.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/markup/message_port.h"
#include "resources/tree/resource.h"
#include "runtime/lib/key_state.h"
#include "runtime/vm/console_port.h"
#include "support/test_host.h"

namespace lumov::testing {

// The host hooks below are lambdas without captures and find the running test's lists through
// these pointers. Both are null between tests.
inline std::vector<std::string>* pageShown = nullptr;
inline std::vector<std::string>* pageConsole = nullptr;

class ProjectPageTest : public ::testing::Test {
 protected:
  // Builds everything afresh, because the project manager, page state, switches and host hooks are
  // shared by the whole program and would carry over from the test before.
  void SetUp() override {
    pageShown = &shown;
    pageConsole = &console;
    UseTestHost().onMessage = [](std::string_view t) { pageShown->emplace_back(t); };
    UseTestHost().onLine = [](std::string_view t) { pageConsole->emplace_back(t); };
    SetKernelLinks(nullptr);
    RegisterClassResourceKind();
    // Marks any class as compiled and returns 0 without looking at the source, so tests need no
    // valid class text.
    SetClassCompiler([](TRTTI& cls, const std::string&, bool) {
      cls.compiled = true;
      return 0;
    });
    InstallPageServices();
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder for each test, named like "ProjectTest.OpeningSetsDefaultsAndTheSwitches", so
    // tests do not see each other's files.
    hostDir = std::string(LUMOV_BUILD_DIR) + "/unit-scratch/" + info->test_suite_name() + "." +
              info->name();
    // Files left by an earlier run would otherwise be found as existing projects or pages.
    fs::remove_all(hostDir);
    fs::create_directories(hostDir);
    dir = KernelPathFromHost(fs::absolute(hostDir).lexically_normal().string());
    ClearDirectoryCache();
    SetResourceBaseDir(dir);
    root = ParseResource(
        "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "</resourcelist>");
    // A fatal failure here makes the framework skip the test body, so tests may use root without
    // checking it.
    ASSERT_TRUE(root);
    SetRootResource(root.get());
    PrjManager().Reset();
    PageState() = TPageState{};
    PageState().currentDirectory = dir;
    ProjectSwitches() = TProjectSwitches{};
    KeyInput().keysOffWhenInactive = true;
  }
  void TearDown() override {
    // The global pointer is cleared before the tree is freed, so nothing can look up a path in a
    // tree that is going away.
    SetRootResource(nullptr);
    root.reset();
    PrjManager().Reset();
    PageState() = TPageState{};
    SetClassCompiler(nullptr);
    ResetTestHost();
    pageShown = nullptr;
    pageConsole = nullptr;
  }

  // Writes a file below the scratch folder (relative path with "/").
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path p = hostDir + "/" + relative;
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps line ends as given. The temporary stream closes at the end of this
    // statement, so the file is complete before the directory cache is dropped.
    std::ofstream(p, std::ios::binary) << text;
    ClearDirectoryCache();
  }
  std::string Read(const std::string& relative) {
    // A file that cannot be opened reads as the empty string.
    std::ifstream in(hostDir + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The kernel path of a file below the scratch folder.
  std::string K(const std::string& relative) {
    std::string p = dir + "\\";
    // For example, "game/a.cmml" becomes dir\game\a.cmml.
    for (char c : relative) p += c == '/' ? '\\' : c;
    return p;
  }
  TResource* At(const std::string& path) { return root->Lookup(path); }
  bool Shown(const std::string& text) const {
    for (const auto& s : shown) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // The same folder twice: hostDir for the standard file functions, dir in the kernel's form with
  // backslashes.
  std::string hostDir, dir;
  std::unique_ptr<TResource> root;
  std::vector<std::string> shown, console;
};

}  // namespace lumov::testing
