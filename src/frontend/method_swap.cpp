#include "frontend/method_swap.h"

#include <memory>
#include <vector>

#include "frontend/compile_driver.h"
#include "frontend/compiled_info.h"
#include "frontend/relink.h"
#include "platform/core/kernel_context.h"
#include "resources/classes/class_resource.h"
#include "runtime/vm/function.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// Code a live edit replaced: a frame that was running it when the edit came
// returns into it, and suspended processes resume in it, so it stays until
// the kernel ends.
struct TSwappedCode {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kSwappedCode;
  std::vector<std::unique_ptr<TCodeBlock>> blocks;
};

// The class's own fields (those after its superclass's), as a person reads
// them.
std::string FieldNames(const TScriptClass& cls) {
  std::string names;
  size_t inherited = cls.superclass ? cls.superclass->fields.size() : 0;
  for (size_t i = inherited; i < cls.fields.size(); ++i) {
    names += (names.empty() ? "" : ", ") + SymbolName(cls.fields[i].symbol);
  }
  return names.empty() ? "none" : names;
}

// Why the scratch class cannot stand in for the running one; empty when it
// can.
std::string ShapeChange(const TScriptClass& running, const TScriptClass& edited) {
  bool sameFields = running.fields.size() == edited.fields.size();
  for (size_t i = 0; sameFields && i < running.fields.size(); ++i) {
    sameFields = running.fields[i].symbol == edited.fields[i].symbol;
  }
  if (!sameFields) {
    return "its fields changed (" + FieldNames(running) + " before, " + FieldNames(edited) +
           " now)";
  }
  if (running.superclass != edited.superclass) return "it extends another class";
  if (running.methods.size() != edited.methods.size()) return "methods were added or removed";
  for (size_t i = 0; i < running.methods.size(); ++i) {
    const TFunction* a = running.methods[i];
    const TFunction* b = edited.methods[i];
    if (a->NameSymbol() != b->NameSymbol() || a->FunctionKind() != b->FunctionKind()) {
      return "methods were added, removed or reordered";
    }
    // A method the class inherited must stay inherited, an own one own.
    if ((a->Owner() == &running) != (b->Owner() == &edited)) {
      return "method " + a->GetName() + " is now defined elsewhere";
    }
  }
  return {};
}

}  // namespace

TSwapOutcome SwapMethods(TRTTI& cls, const std::string& source, bool report) {
  TSwapOutcome outcome;
  if (!cls.compiled) {
    outcome.result = TSwapResult::kRestart;
    outcome.reason = "it is not compiled";
    return outcome;
  }
  auto scratch = std::make_unique<TRTTI>(cls.Name());
  scratch->SetSrc(cls.Src());
  if (CompileClass(*scratch, source, report) != 0 || !scratch->compiled) {
    scratch->Reset();
    return outcome;
  }
  outcome.reason = ShapeChange(cls, *scratch);
  if (!outcome.reason.empty()) {
    outcome.result = TSwapResult::kRestart;
    scratch->Reset();
    return outcome;
  }
  // Relink every new block to the running class first: a name that no
  // longer resolves leaves the running code untouched.
  std::vector<std::pair<TNormalFunction*, TNormalFunction*>> pairs;
  try {
    for (size_t i = 0; i < cls.methods.size(); ++i) {
      if (cls.methods[i]->Owner() != &cls || cls.methods[i]->IsNative()) continue;
      auto* running = static_cast<TNormalFunction*>(cls.methods[i]);
      auto* edited = static_cast<TNormalFunction*>(scratch->methods[i]);
      if (auto* info = dynamic_cast<TCompiledInfo*>(edited->code.get())) Relink(*info, cls);
      pairs.emplace_back(running, edited);
    }
    if (auto* info = dynamic_cast<TCompiledInfo*>(scratch->mainCode.get())) Relink(*info, cls);
  } catch (const ERuntimeError& e) {
    outcome.result = TSwapResult::kRestart;
    outcome.reason = e.Message();
    scratch->Reset();
    return outcome;
  }
  TSwappedCode& kept = KernelPart<TSwappedCode>();
  for (auto& [running, edited] : pairs) {
    if (running->code) kept.blocks.push_back(std::move(running->code));
    running->code = std::move(edited->code);
    running->params = edited->params;
    running->locals = edited->locals;
  }
  if (cls.mainCode) kept.blocks.push_back(std::move(cls.mainCode));
  cls.mainCode = std::move(scratch->mainCode);
  scratch->Reset();
  outcome.result = TSwapResult::kSwapped;
  return outcome;
}

}  // namespace lumov
