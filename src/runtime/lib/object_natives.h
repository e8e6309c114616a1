// The table of classes.lang.Object's natives that need no resource tree, in
// one place: class and field introspection, handles, keys, printing and
// debugger hooks (here), the numbers (math_natives.h), reflection by field
// index (reflection_natives.h), suspend and currentProcess
// (process_natives.h). The Object natives that need the resource tree, files,
// sprites or generators are in the tables of those layers
// (ResourceObjectNatives, FileObjectNatives, SpriteObjectNatives,
// GeneratorNatives), which the runtime cannot name.
#pragma once

#include <string_view>

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& ObjectNatives();

// The page's fingerprint for getPageHashCode; pages install it.
using TPageHashCode = int32_t (*)();
void SetPageHashCode(TPageHashCode hook);

}  // namespace lumov
