// What the resource tree needs from layers built above the runtime, behind a
// small table of hooks that those layers install at start-up:
//  - aliasLookup: the class alias table (short class names), from classes;
//  - evaluate: running a source snippet at once, from snippet evaluation;
//  - mark: marking the object a value holds (tests watch marks through it;
//    unset, the runtime's collector marks).
// Every hook may be absent. Without them the tree still reads, writes, looks
// up and walks itself: no alias is found, no snippet runs (ScriptObject stays
// null, a global's initial text is not evaluated, no onDestroy runs) and
// GcMark marks with the runtime's collector.
#pragma once

#include <string_view>

#include "runtime/vm/value.h"

namespace lumov {

class TResource;

struct TScriptHooks {
  // The class resource of a short class name, or nullptr.
  TResource* (*aliasLookup)(std::string_view name) = nullptr;
  // Compiles and runs a source snippet; raises on failure.
  void (*evaluate)(std::string_view snippet) = nullptr;
  // Marks the object the value holds, if any, for the current collection.
  void (*mark)(const TValue& value) = nullptr;
};

// Installs the hooks; the previous table is replaced as a whole.
void SetScriptHooks(const TScriptHooks& hooks);
const TScriptHooks& ScriptHooks();

// Evaluates a snippet when snippets are available; answers whether it ran.
bool EvaluateSnippet(std::string_view snippet);
// Marks the value's object: through the mark hook when one is installed,
// else with the runtime's collector.
void MarkScriptValue(const TValue& value);

}  // namespace lumov
