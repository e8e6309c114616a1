#include "runtime/vm/counters.h"

namespace lumov {

TRuntimeCounters gCounters;

}  // namespace lumov
