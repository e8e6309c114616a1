// A small resource tree for compiler tests: a root with usrglobal (where $
// globals are made) and a classes list, the class compiler and snippet links
// installed, and a string class so string literals work when code runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/compile_driver.h"
#include "frontend/snippet_eval.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/opcodes.h"
#include "support/booted_kernel_test.h"
#include "support/test_host.h"

namespace lumov::testing {

class CompilerTest : public BootedKernelTest {
 protected:
  void SetUp() override {
    root_ = std::make_unique<TResourceList>();
    auto globals = std::make_unique<TResourceList>();
    globals->SetName("usrglobal");
    root_->Add(std::move(globals));
    auto classes = std::make_unique<TResourceList>();
    classes->SetName("classes");
    classes_ = static_cast<TResourceList*>(root_->Add(std::move(classes)));
    SetRootResource(root_.get());
    InstallClassCompiler();
    static TSnippetLinks snippetLinks;
    SetKernelLinks(&snippetLinks);
    boxes().clear();
    UseTestHost().onBox = [](std::string_view t) { boxes().emplace_back(t); };
    UseTestHost().onLine = [](std::string_view) {};
    TRTTI* str = Compile("String", "_body;");
    SetStringClass(str);
  }
  void TearDown() override {
    SetStringClass(nullptr);
    SetRootResource(nullptr);
    root_.reset();
    ResetTestHost();
  }

  static std::vector<std::string>& boxes() {
    static std::vector<std::string> b;
    return b;
  }

  // A class of the classes list compiled from source (nullptr stays
  // possible: check compiled / failed on the answer).
  TRTTI* Compile(const std::string& name, const std::string& source) {
    auto cls = std::make_unique<TRTTI>(name);
    TRTTI* raw = static_cast<TRTTI*>(classes_->Add(std::move(cls)));
    sources_.push_back(source);
    CompileClass(*raw, sources_.back(), true);
    return raw;
  }

  // The code listing of a block, offsets from its start.
  static std::vector<std::string> Listing(const TCodeBlock& block) {
    std::vector<std::string> lines;
    ListCode(block.Code(), block.ByteLength(), lines);
    return lines;
  }

  std::string Global(const std::string& name) { return GlobalText(*root_, name); }

  std::unique_ptr<TResourceList> root_;
  TResourceList* classes_ = nullptr;
  std::vector<std::string> sources_;
};

}  // namespace lumov::testing
