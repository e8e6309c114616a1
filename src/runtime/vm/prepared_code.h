// The prepared form of a code block: a word array as long as the block that
// the interpreter dispatches on in place of the opcode words. Entry i is the
// opcode of the instruction at word i, or a superinstruction that stands for
// the sequence of instructions starting there; every other word is copied.
// Operands are still read from the block itself, so the block, its listing,
// its positions and relinking see nothing of this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/vm/opcodes.h"

namespace lumov {

enum TPreparedOp : uint32_t {
  kPreparedFirst = kOpcodeCount - 1,
#define LUMOV_COMPARE_JUMP(X, Y, CMP) kCompareJump_##X##_##Y##_##CMP,
#define LUMOV_ARITH(X, Y, OP) kArith_##X##_##Y##_##OP,
#define LUMOV_ARITH_WITH(Y, OP) kArithWith_##Y##_##OP,
#define LUMOV_COMPARE_JUMP_TOP(CMP) kCompareJumpTop_##CMP,
#define LUMOV_FIXED(Name, count) k##Name,
#define LUMOV_ASSIGN_ARITH(T, X, Y, OP) kAssign_##T##_##X##_##Y##_##OP,
#define LUMOV_STEP_TEST(Y, CMP) kStepTest_##Y##_##CMP,
#define LUMOV_THIS_ARITH(X, Y, OP) kThisArith_##X##_##Y##_##OP,
#include "runtime/vm/superinstructions.def"
  // Any word that is no opcode: the interpreter reports it from the block.
  kPreparedInvalid,
  kPreparedCount
};

// The prepared form of count words of code (see above).
std::vector<uint32_t> PrepareCode(const uint32_t* code, size_t count);

}  // namespace lumov
