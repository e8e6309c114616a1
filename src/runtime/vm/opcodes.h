// The instruction set: opcode numbers, names and lengths. Code is a sequence of
// 32-bit little-endian words; every instruction starts with its opcode word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumov {

// The opcodes in number order (Op_Pop = 0 ... Op_Halt = 48), from opcodes.def.
enum TOpcode : uint32_t {
#define LUMOV_OPCODE(name, words, need, delta, flow, listing, ...) Op_##name,
#include "runtime/vm/opcodes.def"
#undef LUMOV_OPCODE
};

constexpr uint32_t kOpcodeCount = Op_Halt + 1;
static_assert(Op_Push_Deref == 13 && Op_DCall == 14 && Op_Add == 19 && Op_Halt == 48);

// What an operand word (or words) of an instruction holds; the listing writes
// each kind in its own way.
enum class TOperandKind : uint8_t {
  None,
  Value,
  Text,
  Count,
  Index,
  Offset,
  Symbol,
  SymbolNumber,
  Cache,
  Class,
  ClassName,
  Function,
  SourceOffset,
  Zero,
  Absorbed,
};

// Where an instruction goes (see opcodes.def).
enum class TFlow : uint8_t {
  Next,
  Call,
  Jump,
  Branch,
  BranchKeeping,
  Return,
  Stop,
};

struct TOpcodeInfo {
  const char* name;  // "Op_Push"
  uint32_t words;    // fixed length in words
  // The stack effect: cells taken at least, and the change of depth when it
  // goes on to the next instruction (a Call adds its count, see opcodes.def).
  int32_t need;
  int32_t delta;
  TFlow flow;
  const char* listing;  // listing text, $n standing for operand n
  TOperandKind operands[3];
};

namespace opcode_table {
using enum TOperandKind;
using enum TFlow;
inline constexpr TOpcodeInfo kInfo[kOpcodeCount] = {
#define LUMOV_OPCODE(name, words, need, delta, flow, listing, ...) \
  {"Op_" #name, words, need, delta, flow, listing, {__VA_ARGS__}},
#include "runtime/vm/opcodes.def"
#undef LUMOV_OPCODE
};

// Words the operands of an entry take.
constexpr uint32_t OperandWords(const TOpcodeInfo& info) {
  uint32_t words = 0;
  for (TOperandKind kind : info.operands) {
    if (kind != None) words += kind == Value ? 2 : 1;
  }
  return words;
}

// The columns of every line agree with each other: the length covers the
// operands, a jump's first operand is its offset and a call's its count, the
// stack effect never leaves fewer than no cells, and only Op_Halt stops.
constexpr bool ColumnsAgree(const TOpcodeInfo& info, uint32_t opcode) {
  const bool jumps = info.flow == Jump || info.flow == Branch || info.flow == BranchKeeping;
  return info.words == 1 + OperandWords(info) && info.need >= 0 && info.need + info.delta >= 0 &&
         jumps == (info.operands[0] == Offset) &&
         (info.flow == Call) == (info.operands[0] == Count) &&
         (info.flow == Stop) == (opcode == Op_Halt) && info.listing != nullptr;
}

constexpr bool EveryLineAgrees() {
  for (uint32_t op = 0; op < kOpcodeCount; ++op) {
    if (!ColumnsAgree(kInfo[op], op)) return false;
  }
  return true;
}
static_assert(EveryLineAgrees(), "a line of opcodes.def has columns that do not agree");
}  // namespace opcode_table

// The table entry of an opcode below kOpcodeCount.
constexpr const TOpcodeInfo& OpcodeInfo(uint32_t opcode) {
  return opcode_table::kInfo[opcode];
}

// Fixed length in words of an opcode below kOpcodeCount: what pc advances by.
constexpr uint32_t OpcodeWords(uint32_t opcode) {
  return opcode_table::kInfo[opcode].words;
}

// Where the instruction goes, and its stack effect for the instruction at pc
// (a call's count included): the cells it needs and the change of depth when
// it goes on to the next instruction. Opcodes below kOpcodeCount.
constexpr TFlow OpcodeFlow(uint32_t opcode) {
  return opcode_table::kInfo[opcode].flow;
}
constexpr bool IsJumpOpcode(uint32_t opcode) {
  const TFlow flow = OpcodeFlow(opcode);
  return flow == TFlow::Jump || flow == TFlow::Branch || flow == TFlow::BranchKeeping;
}
struct TStackEffect {
  int64_t need = 0;
  int64_t delta = 0;
};
inline TStackEffect StackEffect(const uint32_t* pc) {
  const TOpcodeInfo& info = opcode_table::kInfo[*pc];
  const int64_t count = info.flow == TFlow::Call ? int64_t{pc[1]} : 0;
  return {info.need + count, info.delta - count};
}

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
