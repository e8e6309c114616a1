#include "host/ui/character_profile.h"

#include <algorithm>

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

}  // namespace

void TCharacterProfile::Start() {
  methods_.clear();
  characters_.clear();
  methodNames_.clear();
  characterNames_.clear();
  total_ = 0;
  running_ = true;
  SourceDebugger().SetInstructionObserver(CountInstruction);
}

void TCharacterProfile::Stop() {
  running_ = false;
  SourceDebugger().SetInstructionObserver(nullptr);
}

void TCharacterProfile::Count(TProcess* p) {
  if (!running_ || !p->frame) return;
  ++total_;
  TFrameRecord* f = p->frame;
  // The method: by its handle (a method's handle is never reused for
  // another while it lives); the class main program by the receiver's class.
  uint32_t method = f->method;
  auto m = methods_.find(method);
  if (m == methods_.end()) {
    TFunction* fn = FunctionFromHandle(method);
    std::string owner = fn && fn->Owner() ? Cp932ToUtf8(fn->Owner()->ClassName())
                                          : ClassOf(*HeapPtr<TValue>(f->receiverCell));
    methodNames_[method] = fn ? owner + "." + Cp932ToUtf8(fn->GetName()) : owner;
    m = methods_.emplace(method, 0).first;
  }
  ++m->second;
  uint32_t process = p->Handle();
  auto c = characters_.find(process);
  if (c == characters_.end()) {
    TFrameRecord* bottom = f;
    while (bottom->callerFrame) bottom = HeapPtr<TFrameRecord>(bottom->callerFrame);
    characterNames_[process] =
        ClassOf(*HeapPtr<TValue>(bottom->receiverCell)) + " #" + std::to_string(process);
    c = characters_.emplace(process, 0).first;
  }
  ++c->second;
}

std::vector<TProfileRow> TCharacterProfile::Rows(
    const std::unordered_map<uint32_t, int64_t>& counts,
    const std::unordered_map<uint32_t, std::string>& names) const {
  std::vector<TProfileRow> rows;
  for (const auto& [key, count] : counts) {
    rows.push_back({names.at(key), count, total_ ? 100.0 * count / total_ : 0});
  }
  std::sort(rows.begin(), rows.end(), [](const TProfileRow& a, const TProfileRow& b) {
    return a.instructions != b.instructions ? a.instructions > b.instructions : a.name < b.name;
  });
  return rows;
}

std::vector<TProfileRow> TCharacterProfile::Methods() const {
  return Rows(methods_, methodNames_);
}

std::vector<TProfileRow> TCharacterProfile::Characters() const {
  return Rows(characters_, characterNames_);
}

std::string TCharacterProfile::Heaviest() const {
  std::vector<TProfileRow> rows = Characters();
  return rows.empty() ? std::string() : rows.front().name;
}

}  // namespace lumov
