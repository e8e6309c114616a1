#include "runtime/vm/function.h"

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
  ++gCounters.liveFunctions;
}

TFunction::~TFunction() {
  --gCounters.liveFunctions;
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
  if (IsLeafNative(routine) || leafCount == kMaxLeafNatives) return;
  leafNatives[leafCount++] = routine;
}

bool IsLeafNative(TNativeRoutine routine) {
  for (size_t i = 0; i < leafCount; ++i) {
    if (leafNatives[i] == routine) return true;
  }
  return false;
}

TNativeFunction* ForwardedLeafNative(TCodeBlock& block) {
  TCodeShape shape = block.Shape();
  if (shape == TCodeShape::kPlain) return nullptr;
  const uint32_t* code = block.Code();
  TFunction* f = FunctionFromHandle(code[shape == TCodeShape::kForward ? 3 : 7]);
  if (!f || !f->IsNative()) return nullptr;
  auto* native = static_cast<TNativeFunction*>(f);
  auto routine = reinterpret_cast<void (*)()>(native->routine);
  if (block.leafRoutine == routine) return native;
  if (!IsLeafNative(native->routine)) return nullptr;
  block.leafRoutine = routine;
  return native;
}

TFunction* FunctionFromHandle(THostHandle handle) {
  return static_cast<TFunction*>(LookupHost(handle, THostKind::kFunction));
}

}  // namespace lumov
