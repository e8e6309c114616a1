/*
 * Counts instructions and elapsed time per method and per process, and keeps the frames that ran
 * over budget. Start installs an observer that passes each instruction to Count; Count first
 * charges the time since the previous instruction to that one's owners and then records the new
 * one. FrameStart and FrameEnd bound the time that is charged, and Rows turns the tallies into
 * sorted lists on request.
 */
#include "host/ui/character_profile.h"

#include <algorithm>
#include <chrono>

#include "host/ui/source_debugger.h"
#include "platform/core/text_codec.h"
#include "runtime/vm/function.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "runtime/vm/script_class.h"

namespace lumov {
namespace {

void CountInstruction(TProcess* p) {
  CharacterProfile().Count(p);
}

std::string ClassOf(const TValue& receiver) {
  TfObject* o = ObjectOf(receiver);
  return o && o->Class() ? Cp932ToUtf8(o->Class()->ClassName()) : std::string("?");
}

double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TCharacterProfile::Start() {
  methods_.clear();
  characters_.clear();
  frameCharacters_.clear();
  overBudget_.clear();
  total_ = 0;
  totalMs_ = 0;
  haveLast_ = false;
  frames_ = 0;
  frameInstructions_ = 0;
  frameMs_ = 0;
  running_ = true;
  SourceDebugger().SetInstructionObserver(CountInstruction);
}

void TCharacterProfile::Stop() {
  // Charges the last open interval before counting ends; the tallies stay readable until the next
  // Start.
  if (running_) TakeTime();
  running_ = false;
  SourceDebugger().SetInstructionObserver(nullptr);
}

void TCharacterProfile::TakeTime() {
  double now = clock_ ? clock_() : SteadyMs();
  if (haveLast_) {
    // A clock that steps back adds nothing instead of a negative time.
    double ms = std::max(0.0, now - lastMs_);
    methods_[lastMethod_].ms += ms;
    characters_[lastProcess_].ms += ms;
    totalMs_ += ms;
    frameMs_ += ms;
  }
  lastMs_ = now;
}

void TCharacterProfile::Count(TProcess* p) {
  if (!running_ || !p->frame) return;
  // Has to run before lastMethod_ and lastProcess_ change below, or the time would go to the new
  // instruction.
  TakeTime();
  ++total_;
  ++frameInstructions_;
  TFrameRecord* f = p->frame;
  // The method: by its handle (a method's handle is never reused for
  // another while it lives); the class main program by the receiver's class.
  uint32_t method = f->method;
  TTally& m = methods_[method];
  // Names are worked out on the first instruction of a tally only, which keeps later counts cheap.
  if (m.name.empty()) {
    TFunction* fn = FunctionFromHandle(method);
    std::string owner = fn && fn->Owner() ? Cp932ToUtf8(fn->Owner()->ClassName())
                                          : ClassOf(*HeapPtr<TValue>(f->receiverCell));
    m.name = fn ? owner + "." + Cp932ToUtf8(fn->GetName()) : owner;
  }
  ++m.instructions;
  uint32_t process = p->Handle();
  TTally& c = characters_[process];
  if (c.name.empty()) {
    // Walks out to the oldest frame, whose receiver is the object the process is named after.
    TFrameRecord* bottom = f;
    while (bottom->callerFrame) bottom = HeapPtr<TFrameRecord>(bottom->callerFrame);
    c.name = ClassOf(*HeapPtr<TValue>(bottom->receiverCell)) + " #" + std::to_string(process);
  }
  ++c.instructions;
  ++frameCharacters_[process];
  haveLast_ = true;
  lastMethod_ = method;
  lastProcess_ = process;
}

void TCharacterProfile::FrameStart() {
  if (!running_) return;
  // The wait since the last frame is nobody's.
  haveLast_ = false;
  ++frames_;
  frameInstructions_ = 0;
  frameMs_ = 0;
  frameCharacters_.clear();
}

void TCharacterProfile::FrameEnd(bool overBudget) {
  if (!running_) return;
  TakeTime();
  haveLast_ = false;
  if (!overBudget) return;
  TProfileFrame frame{frames_, frameInstructions_, frameMs_, {}};
  int64_t most = 0;
  for (const auto& [process, count] : frameCharacters_) {
    // The strict comparison keeps the first process met among equals.
    if (count > most) {
      most = count;
      frame.heaviest = characters_[process].name;
    }
  }
  overBudget_.push_back(frame);
}

std::vector<TProfileRow> TCharacterProfile::Rows(
    const std::unordered_map<uint32_t, TTally>& tallies) const {
  std::vector<TProfileRow> rows;
  for (const auto& [key, t] : tallies) {
    // A tally made only by the time of a frame's end has no instructions.
    if (t.instructions == 0) continue;
    rows.push_back({t.name, t.instructions, total_ ? 100.0 * t.instructions / total_ : 0, t.ms});
  }
  std::sort(rows.begin(), rows.end(), [](const TProfileRow& a, const TProfileRow& b) {
    // Equal counts fall back to the name, so the order does not depend on the hash map's.
    return a.instructions != b.instructions ? a.instructions > b.instructions : a.name < b.name;
  });
  return rows;
}

std::vector<TProfileRow> TCharacterProfile::Methods() const {
  return Rows(methods_);
}

std::vector<TProfileRow> TCharacterProfile::Characters() const {
  return Rows(characters_);
}

std::string TCharacterProfile::Heaviest() const {
  std::vector<TProfileRow> rows = Characters();
  return rows.empty() ? std::string() : rows.front().name;
}

}  // namespace lumov
