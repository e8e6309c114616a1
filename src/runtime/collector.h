// The mark side of the collector: marking values and objects, running a
// class's gc_mark method on every object it marks.
#pragma once

#include "runtime/value.h"

namespace lumov {

struct TfObject;

void MarkValue(const TValue& cell);
void MarkObject(TfObject* object);

}  // namespace lumov
