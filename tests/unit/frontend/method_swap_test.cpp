// Live edit: a class whose new source keeps its fields and methods takes
// the new code while its objects live on; other changes ask for a restart.
#include "frontend/method_swap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/host_fs.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "runtime/vm/symbols.h"
#include "support/scratch_folder.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

// The class under edit: two fields, n and tag, and two methods, init and step. The text "n + 1"
// occurs once in it, so a test can find and replace that statement alone; the second statement of
// step leaves n unchanged.
const char* kCounter =
    "function init() {\r\n"
    "  n = 0;\r\n"
    "  tag = \"kept\";\r\n"
    "}\r\n"
    "function step() {\r\n"
    "  n = n + 1;\r\n"
    "  n = n + 0;\r\n"
    "}\r\n";

class MethodSwapTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    std::filesystem::path file = FreshTestFolder("method-swap") / "Counter.lumov";
    std::ofstream(file, std::ios::binary) << kCounter;
    // Built by hand rather than through Compile, because the source path is set on the class
    // before it is compiled.
    auto cls = std::make_unique<TRTTI>("Counter");
    cls->SetSrc(KernelPathFromHost(file.string()));
    counter_ = static_cast<TRTTI*>(classes_->Add(std::move(cls)));
    sources_.push_back(kCounter);
    CompileClass(*counter_, sources_.back(), true);
    ASSERT_TRUE(counter_->compiled);
    SetObject(self_, NewInstance(counter_));
    Call("init");
  }
  void TearDown() override {
    // The object is let go while its class still exists: the base TearDown resets root_, whose
    // tree holds counter_.
    SetNull(self_);
    CompilerTest::TearDown();
  }

  // Runs one method to its end in a process of its own, so each call starts afresh from the
  // method's name.
  void Call(const char* method) {
    TProcess* p = CreateProcess(ObjectOf(self_), method);
    RunToEnd(p);
    Destroy(p);
  }
  // A field's index in the class's list is also its slot in the object. An unknown name gives a
  // text that no expected value equals.
  std::string Field(const char* name) {
    TfObject* o = ObjectOf(self_);
    for (size_t i = 0; i < counter_->fields.size(); ++i) {
      if (SymbolName(counter_->fields[i].symbol) == name) {
        return ValueToText(o->Field(static_cast<uint32_t>(i)));
      }
    }
    return "<no field>";
  }

  TRTTI* counter_ = nullptr;
  TValue self_ = NullValue();
};

TEST_F(MethodSwapTest, ANewMethodBodyRunsAtTheNextCallAndTheObjectKeepsItsFields) {
  Call("step");
  Call("step");
  EXPECT_EQ(Field("n"), "2");
  // A process in the middle of step when the edit comes.
  TProcess* running = CreateProcess(ObjectOf(self_), "step");
  // The limit of 3 stops step partway. The lumov:: is needed because GoogleTest's Test class has a
  // member Run that would hide the free function.
  lumov::Run(running, 3);
  ASSERT_FALSE(running->halted);

  std::string edited = std::string(kCounter);
  // Only a number inside step changes; the fields, the methods and their order stay as they were,
  // which is what allows a swap.
  edited.replace(edited.find("n + 1"), 5, "n + 100");
  TSwapOutcome outcome = SwapMethods(*counter_, edited, true);
  ASSERT_EQ(outcome.result, TSwapResult::kSwapped) << outcome.reason;
  EXPECT_EQ(Field("tag"), "kept");

  // The running call finishes in the code it began in; the next call runs
  // the new code.
  RunToEnd(running);
  Destroy(running);
  // 2 + 1 by the old code; the new code would have made it 102.
  EXPECT_EQ(Field("n"), "3");
  Call("step");
  EXPECT_EQ(Field("n"), "103");
  EXPECT_EQ(Field("tag"), "kept");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(MethodSwapTest, ChangesOfShapeAskForARestartAndLeaveTheRunningCode) {
  struct TCase {
    const char* name;
    std::string source;
    TSwapResult result;
    const char* reasonHas;
  };
  const std::string base = kCounter;
  // "a field added" also adds a method, yet its reason must name the fields. "a method removed"
  // still assigns both n and tag, so only the methods differ.
  const std::vector<TCase> cases = {
      {"a field added", base + "function more() {\r\n  extra = 1;\r\n}\r\n", TSwapResult::kRestart,
       "fields"},
      {"a method added", base + "function more() {\r\n  n = 2;\r\n}\r\n", TSwapResult::kRestart,
       "methods"},
      {"a method removed", "function init() {\r\n  n = 0;\r\n  tag = 1;\r\n}\r\n",
       TSwapResult::kRestart, "methods"},
      {"the methods reordered",
       "function step() {\r\n  n = n + 1;\r\n}\r\nfunction init() {\r\n  n = 0;\r\n  tag = "
       "\"kept\";\r\n}\r\n",
       TSwapResult::kRestart, "methods"},
      {"a syntax error", base + "function broken( {\r\n", TSwapResult::kFailed, ""},
  };
  for (const TCase& c : cases) {
    // Boxes left by an earlier case would satisfy the check for a failed compile below.
    boxes().clear();
    TSwapOutcome outcome = SwapMethods(*counter_, c.source, true);
    EXPECT_EQ(outcome.result, c.result) << c.name;
    // An empty reasonHas is found in any text, so the syntax error case accepts any reason.
    EXPECT_NE(outcome.reason.find(c.reasonHas), std::string::npos)
        << c.name << ": " << outcome.reason;
    if (c.result == TSwapResult::kFailed) {
      EXPECT_FALSE(boxes().empty()) << c.name;
    }
    // The class still runs its old code.
    Call("step");
  }
  // One step of the old code per case, starting from 0: five cases give 5.
  EXPECT_EQ(Field("n"), std::to_string(cases.size()));
  EXPECT_EQ(Field("tag"), "kept");
}

}  // namespace
}  // namespace lumov::testing
