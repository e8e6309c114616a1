// The process natives: the table of classes.lang.Process (native_init ...
// native_proc_mark), ready for binding, and the routines of suspend and
// currentProcess, bound from the table of classes.lang.Object
// (ObjectNatives, object_natives.h).
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& ProcessNatives();

namespace process_natives {
void Suspend(TValue*, int32_t, int32_t);
void CurrentProcess(TValue* receiver, int32_t, int32_t);
}  // namespace process_natives

}  // namespace lumov
