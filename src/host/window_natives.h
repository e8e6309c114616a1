// The natives of the script class Window: the main window's size, position
// and drawing method.
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

// Window: _n_setSize, _n_setPos, _n_setDrawMode.
const TNativeGroup& WindowNatives();

}  // namespace lumov
