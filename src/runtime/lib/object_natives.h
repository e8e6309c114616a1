// The natives of classes.lang.Object that need no resource tree: class and
// field introspection, handles, keys, printing and debugger hooks.
#pragma once

#include <string_view>

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& ObjectNatives();

// The page's fingerprint for getPageHashCode; pages install it.
using TPageHashCode = int32_t (*)();
void SetPageHashCode(TPageHashCode hook);

}  // namespace lumov
