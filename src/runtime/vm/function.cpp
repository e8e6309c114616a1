/*
 * Keeps the live count of method objects and two fixed tables that sort native routines by
 * address: leaf routines and routines with a try form. Forwarding methods consult the tables to
 * run a native without a frame of their own. A try form has to be marked before a forwarding block
 * first looks for it, because ForwardedTry remembers a miss for that routine.
 */
#include "runtime/vm/function.h"

#include <utility>

#include "runtime/vm/catalogue.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

void NotImplementedNative(TValue*, int32_t, int32_t) {
  RaiseRuntimeError(CatalogueText("native Method is not implemented."));
}

}  // namespace

TFunction::TFunction(TFunctionKind kind, TScriptClass* owner, int32_t nameSymbol)
    : THostObject(THostKind::kFunction), kind_(kind), owner_(owner), nameSymbol_(nameSymbol) {
  ++Counters().liveFunctions;
}

TFunction::~TFunction() {
  --Counters().liveFunctions;
}

std::string TFunction::GetName() const {
  return SymbolName(nameSymbol_);
}

TNativeFunction::TNativeFunction(TScriptClass* owner, int32_t nameSymbol)
    : TFunction(TFunctionKind::kNative, owner, nameSymbol), routine(NotImplementedNative) {}

namespace {

constexpr size_t kMaxLeafNatives = 16;
TNativeRoutine leafNatives[kMaxLeafNatives];
size_t leafCount = 0;

}  // namespace

void MarkLeafNative(TNativeRoutine routine) {
  // A repeat, or a routine past the 16th, is ignored; an unlisted native still runs, through an
  // ordinary frame.
  if (IsLeafNative(routine) || leafCount == kMaxLeafNatives) return;
  leafNatives[leafCount++] = routine;
}

bool IsLeafNative(TNativeRoutine routine) {
  for (size_t i = 0; i < leafCount; ++i) {
    if (leafNatives[i] == routine) return true;
  }
  return false;
}

namespace {
constexpr size_t kMaxTryableNatives = 32;
std::pair<TNativeRoutine, TNativeTry> tryableNatives[kMaxTryableNatives];
size_t tryableCount = 0;
}  // namespace

void MarkTryableNative(TNativeRoutine routine, TNativeTry attempt) {
  if (TryOfNative(routine) || tryableCount == kMaxTryableNatives) return;
  tryableNatives[tryableCount++] = {routine, attempt};
}

TNativeTry TryOfNative(TNativeRoutine routine) {
  for (size_t i = 0; i < tryableCount; ++i) {
    if (tryableNatives[i].first == routine) return tryableNatives[i].second;
  }
  return nullptr;
}

TNativeFunction* FirstForwardedLeafNative(TNativeFunction* native, TCodeBlock& block) {
  if (!IsLeafNative(native->routine)) return nullptr;
  // The remembered routine lets ForwardedLeafNative skip the table search next time. Binding
  // another routine to the native makes its comparison fail and leads back here.
  block.leafRoutine = reinterpret_cast<void (*)()>(native->routine);
  return native;
}

}  // namespace lumov
