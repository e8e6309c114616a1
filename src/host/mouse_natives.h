// The natives of the script class MouseManager: the system cursor.
#pragma once

#include "runtime/native_table.h"

namespace lumov {

// MouseManager: _n_moveCursor, _n_showCursor, _n_refreshXY.
const TNativeGroup& MouseManagerNatives();

}  // namespace lumov
