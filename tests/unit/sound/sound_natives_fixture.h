// The kernel library booted in-process for the sound native tests: the
// library is copied into a scratch home, its classes compiled, the core
// natives and the sound natives bound. A sequencer on a virtual device (which
// keeps what it plays) is the kernel sequencer; the resource base directory
// is a scratch "page" folder where the tests put their sound files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/host_fs.h"
#include "resources/tree/resource.h"
#include "runtime/lib/array_natives.h"
#include "runtime/lib/object_natives.h"
#include "runtime/lib/process_natives.h"
#include "runtime/lib/string_natives.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/native_invoke.h"
#include "runtime/vm/string_object.h"
#include "sound/kernel_sequencer.h"
#include "sound/midi_music.h"
#include "sound/sound_files.h"
#include "sound/sound_manager.h"
#include "sound/sound_natives.h"
#include "support/booted_kernel_test.h"
#include "support/test_host.h"
#include "unit/sound/sound_test_support.h"

namespace lumov::testing {

// What scripts printed and what went to the console, for all tests.
inline std::vector<std::string>& Printed() {
  static std::vector<std::string> lines;
  return lines;
}
inline std::vector<std::string>& ConsoleLines() {
  static std::vector<std::string> lines;
  return lines;
}

class SoundNativesTest : public BootedKernelTest {
 protected:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    home() = fs::temp_directory_path() / ("lumov-sound-natives-" + std::to_string(::getpid()));
    fs::remove_all(home());
    fs::create_directories(home() / "page");
    fs::copy(fs::path(LUMOV_TEST_DATA) / ".." / "kernel", home() / "kernel",
             fs::copy_options::recursive);
    UseTestHost().onLine = [](std::string_view t) { ConsoleLines().emplace_back(t); };
    UseTestHost().onPrint = [](std::string_view t) { Printed().emplace_back(t); };
    UseTestHost().onBox = [](std::string_view t) { ConsoleLines().emplace_back(t); };

    root() =
        BootKernelLibrary(KernelPathFromHost(home().string()),
                          {&ArrayNatives(), &ObjectNatives(), &StringNatives(), &ProcessNatives()});
    ASSERT_NE(root(), nullptr);
    BindSoundNatives();
  }

  static void TearDownTestSuite() {
    SetKernelSequencer(nullptr);
    ExitMidi();
    SetSoundFileReader(nullptr);
    ShutDownKernelLibrary(root());
    ResetTestHost();
    std::filesystem::remove_all(home());
  }

  void SetUp() override {
    Printed().clear();
    ConsoleLines().clear();
    ResetSoundManager();
    SetResourceBaseDir(KernelPathFromHost(PageDir()));
    rig_ = std::make_unique<TSequencerRig>();
    SetKernelSequencer(&rig_->Sequencer());
  }

  void TearDown() override {
    SetKernelSequencer(nullptr);
    StopMidi();
    rig_.reset();
  }

  static std::filesystem::path& home() {
    static std::filesystem::path h;
    return h;
  }
  static std::unique_ptr<TResource>& root() {
    static std::unique_ptr<TResource> r;
    return r;
  }

  static std::string PageDir() { return (home() / "page").string(); }

  // A file in the page folder (sub-folders are made).
  static std::string PutFile(const std::string& name, const std::string& bytes) {
    auto path = home() / "page" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  static TNativeRoutine Native(const TNativeGroup& group, const char* name) {
    for (const TNativeEntry& e : group) {
      if (std::strcmp(e.name, name) == 0) return e.routine;
    }
    ADD_FAILURE() << "no native " << name;
    return nullptr;
  }

  // A string value for a native's argument; the invocation counts its copy.
  class TText {
   public:
    explicit TText(const std::string& text) { SetObject(value_, NewString(text)); }
    ~TText() { SetNull(value_); }
    TText(const TText&) = delete;
    TText& operator=(const TText&) = delete;
    operator const TValue&() const { return value_; }

   private:
    TValue value_ = NullValue();
  };

  // Calls a native with the receiver 777; answers the result cell's copy.
  static TValue Call(const TNativeGroup& group, const char* name,
                     std::initializer_list<TValue> args = {}) {
    TNativeInvocation call(IntValue(777), args);
    TValue result = call.Call(Native(group, name));
    return result.tag == tvObject ? NullValue() : result;
  }
  static int32_t IntCall(const TNativeGroup& group, const char* name,
                         std::initializer_list<TValue> args = {}) {
    TValue r = Call(group, name, args);
    EXPECT_EQ(r.tag, tvInt) << name;
    return ValueToInt(r);
  }

  // Compiles a class from source (kept as a file in the scratch home) into the
  // tree and runs its main program on a new object; answers the status.
  int RunScript(const std::string& name, const std::string& source) {
    TRTTI* cls =
        AddClassFile(*root(), *root()->Lookup("classes"), name, home() / (name + ".lumov"), source);
    if (!cls->compiled) {
      for (const std::string& line : ConsoleLines()) ADD_FAILURE() << line;
      return -1;
    }
    return RunMain(cls);
  }

  TSequencerRig& Rig() { return *rig_; }
  TEnveloper& Synth() { return rig_->Synth(); }

  // The device plays on until absolute sample `end`, ticking every 50 ms.
  void PlayUntil(int64_t end) { rig_->PlayUntil(end); }
  const std::vector<int16_t>& Played() { return rig_->Played(); }

 private:
  std::unique_ptr<TSequencerRig> rig_;
};

}  // namespace lumov::testing
