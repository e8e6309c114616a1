// The reflection natives of classes.lang.Object, bound by name from the
// class's table (ObjectNatives, object_natives.h):
// a script reads and writes its own fields by index or by name, tests a
// value's type and asks for its superclass's name.
//   _n_getValueByIndex(i)     a copy of field cell i of the receiver
//   _n_setValueByIndex(i, v)  field cell i of the receiver := v
//   _n_getValueCount()        the number of fields of the receiver's class
//   _n_getValueName(i)        a new string: the name of field i
//   _n_getValueIndex(name)    the field index of name, -1 when absent
//   isInt(v), isFloat(v)      1 when v is an integer / a float, else 0
//   _getParentClassName()     the superclass's short name, or ""
// An index outside the receiver's fields fails the calling process with the
// list index error; nothing outside the object is ever read or written. A
// receiver that is not an object gets no answer.
#pragma once

#include <cstdint>

#include "runtime/vm/value.h"

namespace lumov {

namespace reflection_natives {
void GetValueByIndex(TValue* receiver, int32_t count, int32_t);
void SetValueByIndex(TValue* receiver, int32_t count, int32_t);
void GetValueCount(TValue* receiver, int32_t, int32_t);
void GetValueName(TValue* receiver, int32_t count, int32_t);
void GetValueIndex(TValue* receiver, int32_t count, int32_t);
void IsInt(TValue* receiver, int32_t count, int32_t);
void IsFloat(TValue* receiver, int32_t count, int32_t);
void GetParentClassName(TValue* receiver, int32_t, int32_t);
}  // namespace reflection_natives

}  // namespace lumov
