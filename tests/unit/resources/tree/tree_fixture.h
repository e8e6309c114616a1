// A small standard tree as the root, hooks that record what the tree asks of
// the script side, and a test resource kind with a chosen initialization
// behaviour.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"
#include "support/test_host.h"
#include "support/test_links.h"

namespace lumov::testing {

// Initializes as its "mode" attribute says: done, pending, fail, or once
// (pending in its first pass, done after). Writes itself like a class.
class TTestKind : public TResource {
 public:
  std::string mode;
  int steps = 0;
  void InitStep(TInitContext& c) override {
    ++steps;
    if (mode == "pending" || (mode == "once" && steps == 1)) {
      ++c.pending;
    } else if (mode == "fail") {
      ++c.failed;
    } else {
      ++c.done;
    }
  }
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override {
    lines.push_back(indent + "<" + tag + " name=\"" + EscapeValue(Name()) + "\" src=\"" +
                    EscapeValue(MakeRelative(Src(), ResourceBaseDir())) + "\" mode=\"" + mode +
                    "\"/>");
  }
  std::string tag;
};

inline std::unique_ptr<TResource> MakeTestKind(const TSGML& e, const std::string& baseDir) {
  auto r = std::make_unique<TTestKind>();
  ReadCommonAttributes(*r, e, baseDir);
  r->mode = e.GetAttr("mode");
  r->tag = e.GetTagName();
  return r;
}

struct TRecorder {
  std::vector<std::string> shown, console, snippets;
};
inline TRecorder* recorder = nullptr;

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = &rec;
    UseTestHost().onMessage = [](std::string_view t) { recorder->shown.emplace_back(t); };
    UseTestHost().onLine = [](std::string_view t) { recorder->console.emplace_back(t); };
    SetKernelLinks(nullptr);
    RegisterResourceKind("testkind", MakeTestKind);
    SetResourceBaseDir("C:\\home");
    root = ParseResource(
        "<resourcelist name=\"root\">\r\n"
        " <resourcelist name=\"usrglobal\"></resourcelist>\r\n"
        " <resourcelist name=\"usr\">\r\n"
        "  <resourcelist name=\"classes\"></resourcelist>\r\n"
        " </resourcelist>\r\n"
        " <resourcelist name=\"project\"><param name=\"title\" value=\"T\"/></resourcelist>\r\n"
        "</resourcelist>\r\n");
    ASSERT_TRUE(root);
    SetRootResource(root.get());
  }
  void TearDown() override {
    SetRootResource(nullptr);
    root.reset();
    SetKernelLinks(nullptr);
    RegisterResourceKind("testkind", nullptr);
    ResetTestHost();
    recorder = nullptr;
  }

  // An evaluator that records every snippet and carries out NAME=INTEGER;.
  static void RecordingEvaluator(std::string_view snippet) {
    recorder->snippets.emplace_back(snippet);
    size_t eq = snippet.find('=');
    if (eq == std::string_view::npos || snippet.back() != ';') return;
    std::string value(snippet.substr(eq + 1, snippet.size() - eq - 2));
    if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos) return;
    if (TResource* g = RootResource()->Lookup(snippet.substr(0, eq))) {
      if (g->ValueRef()) SetInt(*g->ValueRef(), std::stoi(value));
    }
  }

  TRecorder rec;
  std::unique_ptr<TResource> root;
};

}  // namespace lumov::testing
