// The profiler that names characters: two characters' processes, one doing
// ten times the work of the other; the counts name the busy one and its
// method, and nothing is counted once the profiler stops.
#include "host/ui/character_profile.h"

#include <gtest/gtest.h>

#include "host/ui/source_debugger.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

class CharacterProfileTest : public CompilerTest {
 protected:
  void TearDown() override {
    CharacterProfile().Stop();
    SourceDebugger().Reset();
    CompilerTest::TearDown();
  }
  // Runs the method of a new object of the class in a process of its own;
  // answers the process's handle.
  uint32_t RunCharacter(TRTTI* cls, const char* method) {
    TValue self = NullValue();
    SetObject(self, NewInstance(cls));
    TProcess* p = CreateProcess(ObjectOf(self), method);
    uint32_t handle = p->Handle();
    RunToEnd(p);
    Destroy(p);
    SetNull(self);
    return handle;
  }
};

TEST_F(CharacterProfileTest, TheHeaviestCharacterAndItsMethodAreNamed) {
  TRTTI* light = Compile("Light",
                         "function action() { var i; for (i = 0; i < 10; i++) work(); }\n"
                         "function work() { n = n + 1; }\n");
  TRTTI* heavy = Compile("Heavy",
                         "function action() { var i; for (i = 0; i < 100; i++) churn(); }\n"
                         "function churn() { n = n + 1; }\n");
  ASSERT_TRUE(light->compiled && heavy->compiled);
  CharacterProfile().Start();
  uint32_t lightProcess = RunCharacter(light, "action");
  uint32_t heavyProcess = RunCharacter(heavy, "action");
  CharacterProfile().Stop();
  RunCharacter(light, "action");  // not counted

  EXPECT_EQ(CharacterProfile().Heaviest(), "Heavy #" + std::to_string(heavyProcess));
  std::vector<TProfileRow> characters = CharacterProfile().Characters();
  ASSERT_EQ(characters.size(), 2u);
  EXPECT_EQ(characters[1].name, "Light #" + std::to_string(lightProcess));
  // The same code per round, ten times the rounds.
  EXPECT_GT(characters[0].instructions, 9 * characters[1].instructions);
  EXPECT_EQ(characters[0].instructions + characters[1].instructions, CharacterProfile().Total());
  EXPECT_NEAR(characters[0].percent + characters[1].percent, 100.0, 1e-9);

  std::vector<TProfileRow> methods = CharacterProfile().Methods();
  ASSERT_EQ(methods.size(), 4u);
  // Heavy's two methods come before Light's.
  EXPECT_EQ(methods[0].name.rfind("Heavy.", 0), 0u) << methods[0].name;
  EXPECT_EQ(methods[1].name.rfind("Heavy.", 0), 0u) << methods[1].name;
  EXPECT_EQ(methods[2].name.rfind("Light.", 0), 0u) << methods[2].name;
}

// A clock that moves 1 ms at every reading, and 1000 ms at each reading while
// the slow character runs: the time of each instruction is known.
int64_t readings = 0;
bool slowRunning = false;
double ScriptedClock() {
  return static_cast<double>(readings += slowRunning ? 1000 : 1);
}

// A character made slow on purpose (each of its instructions takes a second,
// as a heavy native would) against a busier but quick one: the busier one
// is the heaviest by instructions, the slow one by milliseconds; the wait
// between frames is nobody's; a frame that used up its budget is kept with
// the character that ran the most in it.
TEST_F(CharacterProfileTest, MillisecondsNameTheSlowCharacterAndFramesOverBudgetAreKept) {
  TRTTI* busy = Compile("Busy", "function action() { var i; for (i = 0; i < 50; i++) n = i; }\n");
  TRTTI* slow = Compile("Slow", "function action() { n = 1; }\n");
  ASSERT_TRUE(busy->compiled && slow->compiled);
  readings = 0;
  CharacterProfile().SetClock(ScriptedClock);
  CharacterProfile().Start();
  CharacterProfile().FrameStart();
  uint32_t busyProcess = RunCharacter(busy, "action");
  slowRunning = true;
  uint32_t slowProcess = RunCharacter(slow, "action");
  slowRunning = false;
  CharacterProfile().FrameEnd(false);
  int64_t firstFrame = CharacterProfile().Total();
  readings += 100000;  // the wait before the next frame
  CharacterProfile().FrameStart();
  uint32_t laterProcess = RunCharacter(busy, "action");
  CharacterProfile().FrameEnd(true);
  CharacterProfile().Stop();
  CharacterProfile().SetClock(nullptr);

  std::vector<TProfileRow> characters = CharacterProfile().Characters();
  auto row = [&](const std::string& name) {
    for (const TProfileRow& r : characters) {
      if (r.name == name) return r;
    }
    ADD_FAILURE() << name << " not listed";
    return TProfileRow{};
  };
  TProfileRow busyRow = row("Busy #" + std::to_string(busyProcess));
  TProfileRow slowRow = row("Slow #" + std::to_string(slowProcess));
  std::string later = "Busy #" + std::to_string(laterProcess);
  // The busy one ran more instructions; the slow one took more time: every
  // instruction's time is the time to the next reading.
  EXPECT_GT(busyRow.instructions, 5 * slowRow.instructions);
  EXPECT_GE(slowRow.ms, 1000.0 * static_cast<double>(slowRow.instructions - 1));
  EXPECT_GT(slowRow.ms, busyRow.ms);
  double sum = 0;
  for (const TProfileRow& r : characters) sum += r.ms;
  EXPECT_DOUBLE_EQ(sum, CharacterProfile().TotalMs());
  // The 100000 ms between the frames went to nobody.
  EXPECT_LT(CharacterProfile().TotalMs(), 100000.0);

  EXPECT_EQ(CharacterProfile().Frames(), 2);
  ASSERT_EQ(CharacterProfile().FramesOverBudget().size(), 1u);
  const TProfileFrame& over = CharacterProfile().FramesOverBudget()[0];
  EXPECT_EQ(over.frame, 2);
  EXPECT_EQ(over.heaviest, later);
  EXPECT_EQ(over.instructions, CharacterProfile().Total() - firstFrame)
      << "a frame counts only its own instructions";
}

}  // namespace
}  // namespace lumov::testing
