// The arithmetic instructions (Op_Add to Op_Mod) on two stack cells: l (second)
// receives the result, r (top) is consumed — its count is released here where
// the rules say so, and the caller pops its cell without releasing it.
#pragma once

#include "runtime/vm/opcodes.h"
#include "runtime/vm/value.h"

namespace lumov {

void ApplyArithmetic(TOpcode op, TValue& l, TValue& r);

}  // namespace lumov
