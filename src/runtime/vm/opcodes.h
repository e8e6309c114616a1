// The instruction set: opcode numbers, names and lengths. Code is a sequence of
// 32-bit little-endian words; every instruction starts with its opcode word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumov {

enum TOpcode : uint32_t {
  Op_Pop = 0,
  Op_Push = 1,
  Op_PushString = 2,
  Op_PushThis = 3,
  Op_SMemberValPtr = 4,
  Op_DMemberValPtr = 5,
  Op_LocalValPtr = 6,
  Op_ArgValPtr = 7,
  Op_PushThis_SMemberValPtr = 8,
  Op_PushThis_SMemberValPtr_Deref = 9,
  Op_DMemberValPtr_Deref = 10,
  Op_LocalValPtr_Deref = 11,
  Op_ArgValPtr_Deref = 12,
  Op_Push_Deref = 13,
  Op_DCall = 14,
  Op_SCall = 15,
  Op_SuperCall = 16,
  Op_NativeCall = 17,
  Op_Constructor = 18,
  Op_Add = 19,
  Op_Sub = 20,
  Op_Mul = 21,
  Op_Div = 22,
  Op_Mod = 23,
  Op_GT = 24,
  Op_GTE = 25,
  Op_LT = 26,
  Op_LTE = 27,
  Op_EQ = 28,
  Op_NEQ = 29,
  Op_And = 30,
  Op_Or = 31,
  Op_Is = 32,
  Op_Not = 33,
  Op_Neg = 34,
  Op_Subst = 35,
  Op_AddSubst = 36,
  Op_SubSubst = 37,
  Op_Deref = 38,
  Op_Jump = 39,
  Op_JumpZero = 40,
  Op_Jump_And = 41,
  Op_Jump_Or = 42,
  Op_Ret = 43,
  Op_InitForIn = 44,
  Op_DoForIn = 45,
  Op_ClearForIn = 46,
  Op_Point = 47,
  Op_Halt = 48,
};

constexpr uint32_t kOpcodeCount = 49;

// The opcode's name ("Op_Push"); "Invalid Code" outside 0 to 48.
const char* OpcodeName(int32_t opcode);

// Fixed length in bytes of an instruction (Op_PushString: 8, its text not
// counted); 0 outside the table.
uint32_t FixedInstructionLength(uint32_t opcode);

// Length in bytes of the instruction at pc (Op_PushString: 8 + its length word).
uint32_t InstructionLength(const uint32_t* pc);

// Bytes that an inline text of n characters takes after its length word: the
// text, its NUL and padding to a multiple of 4.
inline uint32_t InlineTextLength(size_t n) {
  return static_cast<uint32_t>((n + 1 + 3) & ~size_t{3});
}

// Appends one listing line per instruction of the block up to Op_Halt:
// eight upper-case hex digits of the offset from the block start (plus
// addressBase), ":", and the instruction's text. Raises on an unknown opcode;
// lines already appended stay.
void ListCode(const uint32_t* block, size_t byteLength, std::vector<std::string>& lines,
              uint32_t addressBase = 0);

// Merges pointer/dereference pairs in a finished block, once. Raises
// "Invalid Instruction" + number on opcodes 11 to 13 or beyond the table.
void FuseBlock(uint32_t* block, size_t byteLength);

}  // namespace lumov
