// The number natives of classes.lang.Object, bound by name from the class's
// table (ObjectNatives, object_natives.h):
// sqrt, sin, cos (whole degrees, from tables), angle (the octant pseudo-angle),
// dist, trunc, floor, getTime, _n_randomize, rnd and valueOf. valueOf takes
// the text of its argument as a float when it matches /^-?[0-9]*\.[0-9]+$/, as
// an integer when it matches /^-?[0-9]+$/, and answers null otherwise.
#pragma once

#include <cstdint>

#include "runtime/vm/value.h"

namespace lumov {

namespace math_natives {
void Sqrt(TValue* receiver, int32_t count, int32_t);
void Sin(TValue* receiver, int32_t count, int32_t);
void Cos(TValue* receiver, int32_t count, int32_t);
void Angle(TValue* receiver, int32_t count, int32_t);
void Dist(TValue* receiver, int32_t count, int32_t);
void Trunc(TValue* receiver, int32_t count, int32_t);
void Floor(TValue* receiver, int32_t count, int32_t);
void GetTime(TValue* receiver, int32_t, int32_t);
void Randomize(TValue* receiver, int32_t count, int32_t);
void Rnd(TValue* receiver, int32_t count, int32_t);
void ValueOf(TValue* receiver, int32_t count, int32_t);
}  // namespace math_natives

// The degree tables: entry d (0 ... 359) is sin / cos of d degrees, computed
// in extended precision and kept as doubles.
double SineTable(int degrees);
double CosineTable(int degrees);

// The pseudo-angle of (x, y) in degrees, -180 ... 180: linear within each
// 45-degree sector. angle(1, 1) = 45, angle(2, 1) = 22.5, angle(-1, 0) = 180.
double OctantAngle(double x, double y);

}  // namespace lumov
