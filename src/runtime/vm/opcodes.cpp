/*
 * Answers opcode names and byte lengths, checking the range before the unchecked table lookups.
 */
#include "runtime/vm/opcodes.h"

namespace lumov {
const char* OpcodeName(int32_t opcode) {
  if (opcode < 0 || static_cast<uint32_t>(opcode) >= kOpcodeCount) return "Invalid Code";
  return OpcodeInfo(static_cast<uint32_t>(opcode)).name;
}

uint32_t FixedInstructionLength(uint32_t opcode) {
  return opcode < kOpcodeCount ? 4 * OpcodeWords(opcode) : 0;
}

uint32_t InstructionLength(const uint32_t* pc) {
  // A length word of 8 gives 16 bytes; an unknown opcode gives 0, which would stall a walk.
  if (*pc == Op_PushString) return 8 + pc[1];
  return FixedInstructionLength(*pc);
}

}  // namespace lumov
