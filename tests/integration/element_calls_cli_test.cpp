// Array get, set and add and HashTable get, put and remove, end to end: the
// answers on plain objects and on subclasses that keep or override the
// methods, the reports of a bad index and of a table that is gone (with the
// library method in the trace), and the count a loop of such calls reaches in
// one slice of a process, which tells how many instructions the calls take.
#include <gtest/gtest.h>

#include <string>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(ElementCalls, AnswerReportAndCountInASliceAsTheLibraryMethodsDo) {
  const std::string folder = Fixture("kernel/element_calls");
  TCommandResult r = RunLumovDev({"run", "--home", LUMOV_BUILD_DIR, folder + "/ElementCalls.lumov",
                                  folder + "/KeptArray.lumov", folder + "/LoudArray.lumov"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "1\n"
            "deux\n"
            "deux 1 2\n"
            "1\n"
            "70 70 8\n"
            "LoudArray.add 1\n"
            "1\n"
            "LoudArray.set 0\n"
            "11\n"
            "LoudArray.get 0\n"
            "22\n"
            "1 b 1 b\n"
            "1  1\n"
            "after one slice: 639352\n"
            "halted 1\n"
            "halted 1\n");
  std::string err = ReplaceAll(ReplaceAll(r.err, folder, "FIXTURE"), LUMOV_BUILD_DIR, "BUILD");
  EXPECT_EQ(err,
            "BUILD/Kernel/classes/lang/Array.lumov:55:3: List index out of bounds (3)\n"
            "  return native_get(_x, i);\n"
            "  ^\n"
            "  at Array.get (BUILD/Kernel/classes/lang/Array.lumov:55)\n"
            "  at ElementCalls.badIndex (FIXTURE/ElementCalls.lumov:30)\n"
            "BUILD/Kernel/classes/util/AbstractHashTable.lumov:29:3: 0 is not a hash table.\n"
            "  return _n_get(_h, k);\n"
            "  ^\n"
            "  at AbstractHashTable.get (BUILD/Kernel/classes/util/AbstractHashTable.lumov:29)\n"
            "  at ElementCalls.tableGone (FIXTURE/ElementCalls.lumov:38)\n");
}

}  // namespace
}  // namespace lumov::testing
