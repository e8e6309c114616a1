// What the resource tree needs from the layers built above the runtime comes
// through the kernel links (runtime/vm/kernel_links.h): the class alias table
// (short class names), running a source snippet at once, marking the object a
// value holds. Without links installed the tree still reads, writes, looks up
// and walks itself: no alias is found, no snippet runs (ScriptObject stays
// null, a global's initial text is not evaluated, no onDestroy runs) and
// GcMark marks with the runtime's collector.
#pragma once

#include <string_view>

#include "runtime/vm/kernel_links.h"
#include "runtime/vm/value.h"

namespace lumov {

// Evaluates a snippet when snippets are available; answers whether it ran.
bool EvaluateSnippet(std::string_view snippet);
// Marks the value's object through the links.
void MarkScriptValue(const TValue& value);

}  // namespace lumov
