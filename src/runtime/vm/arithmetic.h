// The arithmetic instructions (Op_Add to Op_Mod) on two stack cells: l (second)
// receives the result, r (top) is consumed — its count is released here where
// the rules say so, and the caller pops its cell without releasing it.
#pragma once

#include "runtime/vm/opcodes.h"
#include "runtime/vm/value.h"

namespace lumov {

void ApplyArithmetic(TOpcode op, TValue& l, TValue& r);

// Op_Add of a string that only l holds (count 1: the operand cell alone)
// and any value: no one else can see that string, so r's text is appended
// to its own body and l keeps the object as the result — no new string and
// no copy of the left text. r is consumed as by ApplyArithmetic. False, with
// nothing changed, when l is not such a string.
bool AppendToSoleString(TValue& l, TValue& r);

}  // namespace lumov
