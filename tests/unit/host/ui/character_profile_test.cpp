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

}  // namespace
}  // namespace lumov::testing
