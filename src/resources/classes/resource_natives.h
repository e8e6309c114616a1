// The natives of classes.lang.Object that reach the resource tree: globals by
// name, instances by class name, and resources by path.
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& ResourceObjectNatives();

}  // namespace lumov
