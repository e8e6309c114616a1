#include "runtime/counters.h"

namespace lumov {

TRuntimeCounters gCounters;

}  // namespace lumov
