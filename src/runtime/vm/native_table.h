// Native routines grouped for binding by name at boot: each group names the
// class its routines belong to.
#pragma once

#include <vector>

#include "runtime/vm/function.h"

namespace lumov {

struct TNativeEntry {
  const char* className;  // dotted class path, e.g. "classes.lang.Process"
  const char* name;       // the native method's name
  TNativeRoutine routine;
};

using TNativeGroup = std::vector<TNativeEntry>;

}  // namespace lumov
