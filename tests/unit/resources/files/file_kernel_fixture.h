// The kernel script library of the source tree, compiled and bound with the
// native groups of files, streams, markup objects, custom resources, dialogs
// and ranking, over a scratch page folder (with its "files" folder) that is
// the current page. Scripts run to the end of their main program; their
// prints, console lines and shown messages are collected.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/dialog_natives.h"
#include "pages/custom_resource.h"
#include "pages/ranking.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/classes/resource_natives.h"
#include "resources/files/binary_stream.h"
#include "resources/files/file_natives.h"
#include "resources/files/file_sandbox.h"
#include "resources/files/record_file.h"
#include "resources/markup/message_port.h"
#include "resources/tree/cmml_natives.h"
#include "resources/tree/resource.h"
#include "runtime/lib/array_natives.h"
#include "runtime/lib/object_natives.h"
#include "runtime/lib/string_natives.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/native_invoke.h"
#include "runtime/vm/process.h"
#include "runtime/vm/string_object.h"
#include "support/booted_kernel_test.h"
#include "support/test_host.h"

namespace lumov::testing {

namespace fs = std::filesystem;

struct TKernelOutput {
  std::vector<std::string> prints, console, shown;
};
inline TKernelOutput* kernelOutput = nullptr;

class KernelLibraryTest : public BootedKernelTest {
 protected:
  void SetUp() override {
    output_ = {};
    kernelOutput = &output_;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = fs::path(LUMOV_BUILD_DIR) / "test-scratch" /
               ("files-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "page" / "files");
    UseTestHost().onLine = [](std::string_view t) { kernelOutput->console.emplace_back(t); };
    UseTestHost().onPrint = [](std::string_view t) { kernelOutput->prints.emplace_back(t); };
    UseTestHost().onMessage = [](std::string_view t) { kernelOutput->shown.emplace_back(t); };
    UseTestHost().onBox = [](std::string_view t) { kernelOutput->shown.emplace_back(t); };

    InstallCustomResourceKind();
    root_ = BootKernelLibrary(
        KernelPathFromHost(
            fs::absolute(fs::path(LUMOV_TEST_DATA) / "..").lexically_normal().string()),
        {&ArrayNatives(), &ObjectNatives(), &ResourceObjectNatives(), &FileObjectNatives(),
         &StringNatives(), &CmmlNatives(), &CustomResourceNatives(), &BuiltInResourceNatives(),
         &BinStreamNatives(), &ResourceStreamNatives(), &InputBoxNatives(), &SelectBoxNatives(),
         &TextEditorNatives(), &RankingNatives(), &FileNatives()});
    ASSERT_TRUE(root_);
    SetCurrentPageFolder(PageFolder());
    SetResourceBaseDir(PageFolder());
    ResetDialogs();
    ResetRanking();
    output_ = {};
  }

  void TearDown() override {
    ClearCurrentPageFolder();
    SetDialogBackend(nullptr);
    SetBrowserOpener(nullptr);
    ShutDownKernelLibrary(root_);
    SetCustomResourceFactory(nullptr);
    SetKernelLinks(nullptr);
    ResetTestHost();
    kernelOutput = nullptr;
    fs::remove_all(scratch_);
  }

  // The page folder as a kernel path, and host paths inside it.
  std::string PageFolder() const { return KernelPathFromHost((scratch_ / "page").string()); }
  fs::path PageHost(const std::string& name = "") const { return scratch_ / "page" / name; }
  fs::path FilesHost(const std::string& name = "") const {
    return scratch_ / "page" / "files" / name;
  }

  static void WriteHostFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string ReadHostFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A class of the given name and source, added to the list at listPath
  // (the root when empty) and compiled.
  TRTTI* AddClass(const std::string& name, const std::string& source,
                  const std::string& listPath = "") {
    return AddClassFile(*root_, *root_->Lookup(listPath), name, scratch_ / (name + ".lumov"),
                        source);
  }

  // Runs the main program of a new class made from source ("extends Object;"
  // is put in front); answers the process status (0, or 2 after an error).
  int Run(const std::string& body) {
    TRTTI* cls = AddClass("Main" + std::to_string(runs_++), "extends Object;\n" + body);
    if (!cls || !cls->compiled) return -1;
    std::erase_if(output_.console,
                  [](const std::string& l) { return l.starts_with("Compiling "); });
    return RunMain(cls);
  }

  // The value of a $ global.
  TValue Global(const std::string& name) {
    TResource* g = root_->Lookup(name);
    return g && g->ValueRef() ? *g->ValueRef() : NullValue();
  }
  std::string GlobalText(const std::string& name) { return ValueToText(Global(name)); }

  // The routine of a group's entry.
  static TNativeRoutine Routine(const TNativeGroup& group, std::string_view cls,
                                std::string_view name) {
    for (const TNativeEntry& e : group) {
      if (cls == e.className && name == e.name) return e.routine;
    }
    ADD_FAILURE() << "no native " << cls << "." << name;
    return [](TValue*, int32_t, int32_t) {};
  }

  // Text written as the inside of a script string literal.
  static std::string Lit(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\\' || c == '"') out += '\\';
      out += c;
    }
    return out;
  }

  static std::string Text(const TValue& v) { return ValueToText(v); }
  static TValue Str(const std::string& s) {
    TValue v = NullValue();
    MakeStringValue(s, v);
    return v;
  }

  TKernelOutput output_;
  fs::path scratch_;
  std::unique_ptr<TResource> root_;
  int runs_ = 0;
};

}  // namespace lumov::testing
