// lumov-dev tree of a page nested very deep: it ends by itself, in time in
// proportion to the page, and under a memory limit it either prints the tree
// or says "out of memory" with exit code 1, never aborts.
#include <gtest/gtest.h>

#include "integration/cli_runner.h"

#if defined(__SANITIZE_ADDRESS__)
#define LUMOV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMOV_UNDER_ASAN 1
#endif
#endif

namespace lumov::testing {
namespace {

std::string NestedPage(int depth) {
  std::string page;
  for (int i = 0; i < depth; ++i) page += "<resourcelist name=\"n" + std::to_string(i) + "\">\n";
  for (int i = 0; i < depth; ++i) page += "</resourcelist>\n";
  return page;
}

TEST(DeepTreeCli, APageNestedVeryDeepIsListedOrSaidToNeedMoreMemory) {
  const std::string dir = MakeScratchDir("deep-tree");
  WriteFile(dir + "/deep.cmml", NestedPage(100000));
  auto r = RunLumovDev({"tree", dir + "/deep.cmml"});
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 400);
  // The names, "--", and an opening and a closing tag for every list.
  size_t lines = 0;
  for (char c : r.out) lines += c == '\n';
  EXPECT_EQ(lines, 100000u + 1 + 200000u);
#ifndef LUMOV_UNDER_ASAN
  WriteFile(dir + "/deeper.cmml", NestedPage(1000000));
  auto limited = RunCommand("/usr/bin/prlimit",
                            {"--as=3000000000", LUMOV_DEV_BIN, "tree", dir + "/deeper.cmml"});
  if (limited.exitCode != 0) {
    EXPECT_EQ(limited.exitCode, 1);
    EXPECT_NE(limited.err.find("lumov-dev: out of memory"), std::string::npos) << limited.err;
  }
#endif
}

}  // namespace
}  // namespace lumov::testing
