// The hook table between the resource tree and the layers above it.
#include "resources/tree/script_link.h"

#include "runtime/vm/collector.h"

namespace lumov {
namespace {

TScriptHooks hooks;

}  // namespace

void SetScriptHooks(const TScriptHooks& newHooks) {
  hooks = newHooks;
}

const TScriptHooks& ScriptHooks() {
  return hooks;
}

bool EvaluateSnippet(std::string_view snippet) {
  if (!hooks.evaluate) return false;
  hooks.evaluate(snippet);
  return true;
}

void MarkScriptValue(const TValue& value) {
  if (hooks.mark) {
    hooks.mark(value);
  } else {
    MarkValue(value);
  }
}

}  // namespace lumov
