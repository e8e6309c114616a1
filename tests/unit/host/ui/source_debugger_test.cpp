// The source debugger driven headless: classes compiled from files, a
// process run to its end, and a front end that notes every stop and answers
// it with the next command of the test.
#include "host/ui/source_debugger.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/fs/host_fs.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "support/scratch_folder.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

// Calc.lumov, with its line numbers.
const std::vector<std::string> kCalc = {
    "function main() {",            // 1
    "  var a, b, i;",               // 2
    "  a = 1;",                     // 3
    "  b = twice(a);",              // 4
    "  a = b + 1;",                 // 5
    "  total = a + b;",             // 6
    "  for (i = 0; i < 5; i++) {",  // 7
    "    sum = sum + twice(i);",    // 8
    "  }",                          // 9
    "  $done = sum;",               // 10
    "}",                            // 11
    "",                             // 12
    "function twice(n) {",          // 13
    "  var r;",                     // 14
    "  r = n * 2;",                 // 15
    "  return r;",                  // 16
    "}",                            // 17
};

struct TStop {
  TStopReason reason;
  int32_t line;
  std::string top;  // the innermost frame's name
};

// The engine calls Stopped in the middle of the run, and a queued answer must itself resume the
// program with Continue or a step. Once the queue is empty each further stop simply continues, so
// the run still reaches its end.
class TScriptedFrontEnd : public TDebugFrontEnd {
 public:
  explicit TScriptedFrontEnd(TSourceDebugger& engine) : engine_(engine) {}
  void Stopped(const TStopInfo& stop) override {
    std::vector<TFrameInfo> frames = engine_.StackTrace(stop.threadId);
    stops.push_back({stop.reason, stop.line, frames.empty() ? "" : frames[0].name});
    if (answers.empty()) {
      engine_.Continue();
      return;
    }
    // Copied out before the pop, which would otherwise destroy the function about to be called.
    auto answer = answers.front();
    answers.pop_front();
    answer(stop);
  }

  std::vector<TStop> stops;
  std::deque<std::function<void(const TStopInfo&)>> answers;

 private:
  TSourceDebugger& engine_;
};

class SourceDebuggerTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    folder_ = FreshTestFolder("source-debugger");
    calc_ = CompileFile("Calc", kCalc);
    ASSERT_TRUE(calc_->compiled);
    engine_.Install(&frontEnd_);
  }
  void TearDown() override {
    engine_.Reset();
    CompilerTest::TearDown();
  }

  // Breakpoints name a class by its file, so the same text goes to a real file and to the
  // compiler; the line numbers agree only while the two are equal. Answers a plain pointer, as the
  // class list takes the ownership.
  TRTTI* CompileFile(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    std::filesystem::path file = folder_ / (name + ".lumov");
    // The temporary stream closes at the end of the statement, so the file is complete from here
    // on; binary mode keeps the line ends as written.
    std::ofstream(file, std::ios::binary) << text;
    paths_[name] = file.string();
    auto cls = std::make_unique<TRTTI>(name);
    // Ties the class to its file by the kernel's form of the path, while paths_ keeps the host's
    // form for SetBreakpoints.
    cls->SetSrc(KernelPathFromHost(file.string()));
    auto* raw = static_cast<TRTTI*>(classes_->Add(std::move(cls)));
    // The compiler gets the kept copy, which outlives this call, not the local text.
    sources_.push_back(text);
    CompileClass(*raw, sources_.back(), true);
    return raw;
  }

  // Runs Calc.main to its end.
  void RunMain() {
    // This value holds the object while the process runs on it, so it is released only after the
    // process is gone.
    TValue self = NullValue();
    SetObject(self, NewInstance(calc_));
    TProcess* p = CreateProcess(ObjectOf(self), "main");
    RunToEnd(p);
    Destroy(p);
    SetNull(self);
  }

  std::vector<int32_t> StopLines() const {
    std::vector<int32_t> lines;
    for (const TStop& s : frontEnd_.stops) lines.push_back(s.line);
    return lines;
  }

  // The variables of the named scope of the innermost frame, "name=value".
  std::vector<std::string> Scope(const std::string& name) {
    // A scope carries only a reference; its variables are asked for separately. An unknown scope
    // name gives an empty list.
    std::vector<std::string> out;
    for (const TScopeInfo& s : engine_.Scopes(0)) {
      if (s.name != name) continue;
      for (const TVariableInfo& v : engine_.Variables(s.reference)) {
        out.push_back(v.name + "=" + v.value);
      }
    }
    return out;
  }

  std::string Value(const std::string& expression) {
    TEvaluation e = engine_.Evaluate(expression, 0);
    // A failure becomes text with a fixed prefix, so values and errors can be compared in one
    // list.
    return e.ok ? e.value.value : "error: " + e.error;
  }

  std::filesystem::path folder_;
  std::map<std::string, std::string> paths_;
  TRTTI* calc_ = nullptr;
  // Must stay above frontEnd_: members are initialised in the order declared, and the front end is
  // built from engine_.
  TSourceDebugger& engine_ = SourceDebugger();
  TScriptedFrontEnd frontEnd_{engine_};
};

TEST_F(SourceDebuggerTest, BreakpointsStopInTheOrderTheStatementsRun) {
  std::vector<TBreakpoint> set = engine_.SetBreakpoints(paths_["Calc"], {{6}, {15}, {10}});
  ASSERT_EQ(set.size(), 3u);
  for (const TBreakpoint& b : set) EXPECT_TRUE(b.verified) << b.line;
  RunMain();
  // twice runs once from line 4, then five times from the loop.
  EXPECT_EQ(StopLines(), (std::vector<int32_t>{15, 6, 15, 15, 15, 15, 15, 10}));
  EXPECT_EQ(frontEnd_.stops[0].top, "Calc.twice:15");
  EXPECT_EQ(frontEnd_.stops[1].top, "Calc.main:6");
  EXPECT_EQ(frontEnd_.stops[0].reason, TStopReason::kBreakpoint);
}

TEST_F(SourceDebuggerTest, ALineWithoutAStatementTakesTheNextOne) {
  std::vector<TBreakpoint> set = engine_.SetBreakpoints(paths_["Calc"], {{14}, {12}});
  EXPECT_EQ(set[0].line, 15);
  EXPECT_EQ(set[1].line, 15);
}

TEST_F(SourceDebuggerTest, ConditionsAndHitCountsChooseTheStops) {
  struct TCase {
    TBreakpointRequest request;
    std::vector<std::string> arguments;  // n at each stop
  };
  const std::vector<TCase> cases = {
      {{15, "n == 3", ""}, {"n=3"}},
      {{15, "n > 2 && n < 5", ""}, {"n=3", "n=4"}},
      {{15, "", "3"}, {"n=1", "n=2", "n=3", "n=4"}},  // from the third hit on
      {{15, "", "== 2"}, {"n=0"}},
      {{15, "", "% 3"}, {"n=1", "n=4"}},
      {{15, "n != 1", "== 2"}, {"n=2"}},  // hits count where the condition holds
      {{15, "frobnicate(", ""}, {}},      // a broken condition never stops
  };
  for (const TCase& c : cases) {
    frontEnd_.stops.clear();
    std::vector<std::string> seen;
    // Replaces the file's whole set, and the hits are counted from nothing again for each case.
    engine_.SetBreakpoints(paths_["Calc"], {c.request});
    for (int i = 0; i < 8; ++i) {
      frontEnd_.answers.push_back([&](const TStopInfo&) {
        for (const std::string& v : Scope("Arguments")) seen.push_back(v);
        engine_.Continue();
      });
    }
    RunMain();
    // Unused answers hold a reference to seen, which ends with this round.
    frontEnd_.answers.clear();
    EXPECT_EQ(seen, c.arguments) << c.request.condition << " " << c.request.hitCondition;
  }
}

TEST_F(SourceDebuggerTest, StepsLandOnTheExpectedLines) {
  enum TCommand { kOver, kIn, kOut };
  struct TCase {
    const char* name;
    int32_t breakAt;
    std::vector<TCommand> steps;
    std::vector<int32_t> lines;  // the stop lines, the breakpoint's first
  };
  const std::vector<TCase> cases = {
      {"over a call", 4, {kOver, kOver}, {4, 5, 6}},
      {"into a call", 4, {kIn, kIn}, {4, 15, 16}},
      {"into a line without a call", 3, {kIn}, {3, 4}},
      {"out to the caller", 15, {kOut}, {15, 5}},
      {"over a return", 16, {kOver}, {16, 5}},
      // The loop's step and test run with no statement of their own: each
      // round lands on the body's first line again.
      {"into then out of a loop's call", 8, {kIn, kOut, kOver}, {8, 15, 8, 8}},
  };
  for (const TCase& c : cases) {
    frontEnd_.stops.clear();
    engine_.SetBreakpoints(paths_["Calc"], {{c.breakAt}});
    bool first = true;
    // Queues one answer per step; when they are used up the program continues to its end, so a
    // case has one stop more than it has steps.
    for (TCommand step : c.steps) {
      frontEnd_.answers.push_back([this, step, &first](const TStopInfo& stop) {
        // Only the first stop keeps the breakpoint; the steps run without it.
        if (first) engine_.SetBreakpoints(paths_["Calc"], {});
        first = false;
        if (step == kOver) engine_.StepOver(stop.threadId);
        if (step == kIn) engine_.StepIn(stop.threadId);
        if (step == kOut) engine_.StepOut(stop.threadId);
      });
    }
    RunMain();
    frontEnd_.answers.clear();
    std::vector<int32_t> lines = StopLines();
    EXPECT_EQ(lines, c.lines) << c.name;
    for (size_t i = 1; i < frontEnd_.stops.size(); ++i) {
      EXPECT_EQ(frontEnd_.stops[i].reason, TStopReason::kStep) << c.name;
    }
  }
}

TEST_F(SourceDebuggerTest, TheCallStackNamesClassMethodAndLine) {
  engine_.SetBreakpoints(paths_["Calc"], {{15}});
  std::vector<TFrameInfo> frames;
  frontEnd_.answers.push_back([&](const TStopInfo& stop) {
    // Copied out, as the run is over by the time the frames are checked.
    frames = engine_.StackTrace(stop.threadId);
    engine_.SetBreakpoints(paths_["Calc"], {});
    engine_.Continue();
  });
  RunMain();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].name, "Calc.twice:15");
  // A caller's frame shows the line of the call it waits in, not the line after it.
  EXPECT_EQ(frames[1].name, "Calc.main:4");
  EXPECT_EQ(frames[1].line, 4);
  EXPECT_EQ(frames[0].path, CanonicalSourcePath(paths_["Calc"]));
}

TEST_F(SourceDebuggerTest, VariablesOfEachScopeByName) {
  Evaluate("$seen = 42;");
  engine_.SetBreakpoints(paths_["Calc"], {{16}, {7}});
  std::vector<std::vector<std::string>> atTwice, atLoop;
  std::vector<std::string> callerLocals;
  frontEnd_.answers.push_back([&](const TStopInfo& stop) {
    atTwice = {Scope("Locals"), Scope("Arguments")};
    // The caller's frame: its own locals.
    std::vector<TFrameInfo> frames = engine_.StackTrace(stop.threadId);
    for (const TScopeInfo& s : engine_.Scopes(frames[1].id)) {
      if (s.name != "Locals") continue;
      for (const TVariableInfo& v : engine_.Variables(s.reference)) {
        callerLocals.push_back(v.name + "=" + v.value);
      }
    }
    engine_.SetBreakpoints(paths_["Calc"], {{7}});
    engine_.Continue();
  });
  frontEnd_.answers.push_back([&](const TStopInfo&) {
    atLoop = {Scope("Locals"), Scope("Fields")};
    std::vector<std::string> globals = Scope("Globals");
    EXPECT_NE(std::find(globals.begin(), globals.end(), "$seen=42"), globals.end());
    engine_.SetBreakpoints(paths_["Calc"], {});
    engine_.Continue();
  });
  RunMain();
  ASSERT_EQ(atTwice.size(), 2u);
  EXPECT_EQ(atTwice[0], (std::vector<std::string>{"r=2"}));
  EXPECT_EQ(atTwice[1], (std::vector<std::string>{"n=1"}));
  EXPECT_EQ(callerLocals, (std::vector<std::string>{"a=1", "b=null", "i=null"}));
  ASSERT_EQ(atLoop.size(), 2u);
  EXPECT_EQ(atLoop[0], (std::vector<std::string>{"a=3", "b=2", "i=null"}));
  EXPECT_EQ(atLoop[1], (std::vector<std::string>{"total=5", "sum=undefined"}));
}

TEST_F(SourceDebuggerTest, WatchExpressionsSeeTheFrame) {
  engine_.SetBreakpoints(paths_["Calc"], {{7}});
  std::vector<std::string> values;
  frontEnd_.answers.push_back([&](const TStopInfo&) {
    // Here a is 3, b is 2 and total is 5. twice(b) calls the program's own method while it is
    // stopped: 4 + 1 = 5. A string comes back in quotes, and an incomplete expression gives an
    // error text.
    for (const char* e :
         {"a + b", "total * 2", "twice(b) + 1", "this.total", "\"a\" + a", "a +", "nothing"}) {
      values.push_back(Value(e));
    }
    engine_.Continue();
  });
  RunMain();
  ASSERT_EQ(values.size(), 7u);
  EXPECT_EQ(values[0], "5");
  EXPECT_EQ(values[1], "10");
  EXPECT_EQ(values[2], "5");
  EXPECT_EQ(values[3], "5");
  EXPECT_EQ(values[4], "\"a3\"");
  EXPECT_EQ(values[5].rfind("error: ", 0), 0u) << values[5];
  // A name that stands for nothing is a field of the expression's own,
  // not assigned yet.
  EXPECT_EQ(values[6], "undefined");
}

TEST_F(SourceDebuggerTest, AValueSetWhileStoppedIsTheOneTheProgramGoesOnWith) {
  engine_.SetBreakpoints(paths_["Calc"], {{6}, {7}});
  std::vector<std::string> fields;
  frontEnd_.answers.push_back([&](const TStopInfo&) {
    for (const TScopeInfo& s : engine_.Scopes(0)) {
      if (s.name != "Locals") continue;
      TEvaluation e = engine_.SetVariable(s.reference, "a", "b * 50");
      EXPECT_TRUE(e.ok) << e.error;
      EXPECT_EQ(e.value.value, "100");
      // An unknown name is refused instead of making a new variable.
      EXPECT_FALSE(engine_.SetVariable(s.reference, "nosuch", "1").ok);
    }
    engine_.Continue();
  });
  frontEnd_.answers.push_back([&](const TStopInfo&) {
    fields = Scope("Fields");
    engine_.SetBreakpoints(paths_["Calc"], {});
    engine_.Continue();
  });
  RunMain();
  EXPECT_EQ(fields, (std::vector<std::string>{"total=102", "sum=undefined"}));
}

TEST_F(SourceDebuggerTest, TheObjectBrowserCountsLiveObjectsByClass) {
  // No program runs in this test, so the only Calc objects are the two held here.
  TValue a = NullValue(), b = NullValue();
  SetObject(a, NewInstance(calc_));
  SetObject(b, NewInstance(calc_));
  std::vector<std::pair<std::string, int32_t>> live = engine_.LiveObjectsByClass();
  auto calc = std::find_if(live.begin(), live.end(),
                           [](const auto& entry) { return entry.first == "classes.Calc"; });
  ASSERT_NE(calc, live.end());
  EXPECT_EQ(calc->second, 2);
  SetNull(b);
  SetNull(a);
}

TEST_F(SourceDebuggerTest, APauseStopsAtTheNextStatement) {
  engine_.SetBreakpoints(paths_["Calc"], {{3}});
  frontEnd_.answers.push_back([&](const TStopInfo&) {
    engine_.SetBreakpoints(paths_["Calc"], {});
    engine_.Continue();
    engine_.Pause();  // given while stopped: ignored
  });
  RunMain();
  EXPECT_EQ(StopLines(), (std::vector<int32_t>{3}));
  frontEnd_.stops.clear();
  engine_.Pause();
  RunMain();
  ASSERT_EQ(frontEnd_.stops.size(), 1u);
  EXPECT_EQ(frontEnd_.stops[0].reason, TStopReason::kPause);
  EXPECT_EQ(frontEnd_.stops[0].line, 3);
}

}  // namespace
}  // namespace lumov::testing
