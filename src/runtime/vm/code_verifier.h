// Checks a code block that did not come from this run's compiler (a compiled
// class file read back from the cache) before any of it can run: every
// instruction known and inside the block, the walk ending at Op_Halt, jump
// targets on instruction boundaries, operands in range (locals, fields,
// symbols, classes, inline values), and a stack depth that every path agrees
// on and that never runs below what an instruction takes. Code the compiler
// writes always passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumov {

struct TCodeFacts {
  // Field slots of the class the code belongs to.
  uint32_t fieldCount = 0;
  // Locals of the method (0 for a class main program).
  uint32_t localCount = 0;
  // Byte offsets of the Op_Push / Op_Push_Deref instructions whose inline
  // value was linked to a global value cell; only they may push a reference.
  std::vector<uint32_t> linkedValueOffsets;
};

// Empty when the block is sound; otherwise what is wrong, with its offset.
std::string VerifyCodeBlock(const uint32_t* code, size_t byteLength, const TCodeFacts& facts);

}  // namespace lumov
