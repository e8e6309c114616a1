// The natives of the script class System: the kernel as a whole.
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& SystemNatives();

}  // namespace lumov
