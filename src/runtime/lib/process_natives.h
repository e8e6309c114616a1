// The process natives of classes.lang.Object (suspend, currentProcess) and
// classes.lang.Process (native_init ... native_proc_mark), ready for binding.
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& ProcessNatives();

}  // namespace lumov
