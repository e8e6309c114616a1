// The number natives of classes.lang.Object, ready for binding by name:
// sqrt, sin, cos (whole degrees, from tables), angle (the octant pseudo-angle),
// dist, trunc, floor, getTime, _n_randomize, rnd and valueOf. valueOf takes
// the text of its argument as a float when it matches /^-?[0-9]*\.[0-9]+$/, as
// an integer when it matches /^-?[0-9]+$/, and answers null otherwise.
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& MathNatives();

// The degree tables: entry d (0 ... 359) is sin / cos of d degrees, computed
// in extended precision and kept as doubles.
double SineTable(int degrees);
double CosineTable(int degrees);

// The pseudo-angle of (x, y) in degrees, -180 ... 180: linear within each
// 45-degree sector. angle(1, 1) = 45, angle(2, 1) = 22.5, angle(-1, 0) = 180.
double OctantAngle(double x, double y);

}  // namespace lumov
