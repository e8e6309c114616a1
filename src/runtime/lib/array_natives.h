// The natives of classes.lang.Array over its host list of element cells.
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& ArrayNatives();

}  // namespace lumov
