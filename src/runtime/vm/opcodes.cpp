#include "runtime/vm/opcodes.h"

namespace lumov {
namespace {

struct TOpcodeInfo {
  const char* name;
  uint32_t length;
};

constexpr TOpcodeInfo kOpcodes[kOpcodeCount] = {
    {"Op_Pop", 4},
    {"Op_Push", 12},
    {"Op_PushString", 8},
    {"Op_PushThis", 4},
    {"Op_SMemberValPtr", 8},
    {"Op_DMemberValPtr", 12},
    {"Op_LocalValPtr", 8},
    {"Op_ArgValPtr", 8},
    {"Op_PushThis_SMemberValPtr", 12},
    {"Op_PushThis_SMemberValPtr_Deref", 16},
    {"Op_DMemberValPtr_Deref", 16},
    {"Op_LocalValPtr_Deref", 12},
    {"Op_ArgValPtr_Deref", 12},
    {"Op_Push_Deref", 16},
    {"Op_DCall", 16},
    {"Op_SCall", 12},
    {"Op_SuperCall", 12},
    {"Op_NativeCall", 12},
    {"Op_Constructor", 12},
    {"Op_Add", 4},
    {"Op_Sub", 4},
    {"Op_Mul", 4},
    {"Op_Div", 4},
    {"Op_Mod", 4},
    {"Op_GT", 4},
    {"Op_GTE", 4},
    {"Op_LT", 4},
    {"Op_LTE", 4},
    {"Op_EQ", 4},
    {"Op_NEQ", 4},
    {"Op_And", 4},
    {"Op_Or", 4},
    {"Op_Is", 8},
    {"Op_Not", 4},
    {"Op_Neg", 4},
    {"Op_Subst", 4},
    {"Op_AddSubst", 4},
    {"Op_SubSubst", 4},
    {"Op_Deref", 4},
    {"Op_Jump", 8},
    {"Op_JumpZero", 8},
    {"Op_Jump_And", 8},
    {"Op_Jump_Or", 8},
    {"Op_Ret", 4},
    {"Op_InitForIn", 4},
    {"Op_DoForIn", 8},
    {"Op_ClearForIn", 4},
    {"Op_Point", 16},
    {"Op_Halt", 4},
};

}  // namespace

const char* OpcodeName(int32_t opcode) {
  if (opcode < 0 || static_cast<uint32_t>(opcode) >= kOpcodeCount) return "Invalid Code";
  return kOpcodes[opcode].name;
}

uint32_t FixedInstructionLength(uint32_t opcode) {
  return opcode < kOpcodeCount ? kOpcodes[opcode].length : 0;
}

uint32_t InstructionLength(const uint32_t* pc) {
  if (*pc == Op_PushString) return 8 + pc[1];
  return FixedInstructionLength(*pc);
}

}  // namespace lumov
