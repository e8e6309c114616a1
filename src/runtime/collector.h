// The mark side of the collector: marking values and objects, running a
// class's gc_mark method on every object it marks.
#pragma once

#include <string>

#include "runtime/value.h"

namespace lumov {

struct TfObject;

void MarkValue(const TValue& cell);
void MarkObject(TfObject* object);

// Check mode: every instance is marked once as a root by its class, and the
// sweep reports objects whose count is below the references found instead of
// destroying anything.
bool CollectorCheckMode();
void SetCollectorCheckMode(bool on);

// The sweep of one object: in check mode a report line through the hook when
// refcount < marks - 1; otherwise an unmarked object is destroyed. marks
// becomes 0 in both modes.
void SweepObject(TfObject* object);
// Where check mode's lines go (the debugger's object list); unset: the console.
void SetCheckReportHook(void (*hook)(const std::string& line));

}  // namespace lumov
