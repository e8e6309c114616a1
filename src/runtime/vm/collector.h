// The mark side of the collector: marking values and objects, running a
// class's gc_mark method on every object it marks.
#pragma once

#include <string>
#include <vector>

#include "runtime/vm/value.h"

namespace lumov {

struct TfObject;
class TScriptClass;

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

// The roots a whole collection starts from besides the root process: the
// resource tree marks its script objects and global values, and sweeps the
// pools of its classes. The tree sits above the runtime, so it installs them.
struct TCollectRoots {
  void (*markTree)() = nullptr;   // GcMark on the root of the tree
  void (*sweepTree)() = nullptr;  // GcSweep on the root of the tree
  // The classes whose pools the sweep walks, in the order it walks them.
  std::vector<TScriptClass*> (*treeClasses)() = nullptr;
};
void SetCollectRoots(const TCollectRoots& roots);

// A whole collection: the check-mode flag becomes checkMode; the tree and the
// root process's stack are marked; the tree's classes sweep their pools. A
// normal collection destroys every object nothing reachable refers to; a
// checking one reports counts below the references found.
//
// A normal collection runs the destructors of all the objects it is going to
// destroy before any of them is destroyed: a destructor may read the fields
// of its object, and those may refer to other garbage that a sweep in class
// order would already have freed (and a later allocation reused).
void Collect(bool checkMode);

}  // namespace lumov
