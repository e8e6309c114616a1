// The code listing shown by the debugger and lumov-dev: one line per
// instruction, "OFFSET:TEXT" with the offset in eight upper-case hex digits.
#include <cstdio>
#include <cstring>

#include "runtime/vm/function.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

// An id that no class answers to gives "?@0", so the listing carries on.
std::string ClassIdentity(uint32_t classId) {
  TScriptClass* cls = ClassById(classId);
  return cls ? cls->ClassText() : "?@0";
}

std::string FunctionName(uint32_t handle) {
  TFunction* f = FunctionFromHandle(handle);
  return f ? f->GetName() : "?";
}

// The value fills two words; it is copied out because the code words are only aligned for 32 bits.
std::string InlineValueText(const uint32_t* operand) {
  TValue v;
  std::memcpy(&v, operand, sizeof v);
  return ValueToText(v);
}

// Words print as signed, so the operand FFFFFFF8 of a backward jump reads -8.
std::string Decimal(uint32_t word) {
  return std::to_string(static_cast<int32_t>(word));
}

// The listing text of one operand that starts at word `at`.
std::string OperandText(TOperandKind kind, const uint32_t* at) {
  switch (kind) {
    case TOperandKind::Value:
      return InlineValueText(at);
    case TOperandKind::Text: {
      // The first word is the text's length in bytes; strnlen drops zero padding and stays within
      // that length when no zero follows.
      const char* s = reinterpret_cast<const char*>(at + 1);
      return std::string(s, strnlen(s, at[0]));
    }
    case TOperandKind::Symbol:
      return SymbolName(static_cast<int32_t>(at[0]));
    case TOperandKind::Class:
      return ClassIdentity(at[0]);
    case TOperandKind::ClassName: {
      TScriptClass* cls = ClassById(at[0]);
      return cls ? cls->ClassName() : std::string();
    }
    case TOperandKind::Function:
      return FunctionName(at[0]);
    default:
      return Decimal(at[0]);
  }
}

// The instruction's listing text: the table's text with each $n replaced by
// operand n.
std::string InstructionText(const uint32_t* p) {
  const TOpcodeInfo& info = OpcodeInfo(*p);
  const uint32_t* operandAt[3] = {};
  const uint32_t* at = p + 1;
  // Operand starts are found first, so the listing text may name them in any order. A Text counts
  // as one word here, so no operand can follow it.
  for (int k = 0; k < 3 && info.operands[k] != TOperandKind::None; ++k) {
    operandAt[k] = at;
    at += info.operands[k] == TOperandKind::Value ? 2 : 1;
  }
  std::string text;
  for (const char* c = info.listing; *c; ++c) {
    if (c[0] == '$' && c[1] >= '1' && c[1] <= '3') {
      int k = c[1] - '1';
      text += OperandText(info.operands[k], operandAt[k]);
      ++c;
    } else {
      text += *c;
    }
  }
  return text;
}

}  // namespace

// Lines are appended, so those listed before a malformed instruction raises an error stay in the
// vector. The stopping instruction gets no line.
void ListCode(const uint32_t* block, size_t byteLength, std::vector<std::string>& lines,
              uint32_t addressBase) {
  size_t words = byteLength / 4;
  size_t i = 0;
  while (i < words) {
    const uint32_t* p = block + i;
    uint32_t op = *p;
    // This must precede OpcodeFlow and the other lookups by opcode.
    if (op >= kOpcodeCount) RaiseRuntimeError(KernelText("異常な命令が入っています"));
    if (OpcodeFlow(op) == TFlow::Stop) return;
    // A text of 8 bytes makes 16, or four words. If the length word lies outside the block, 0
    // stands in and the next check raises the error.
    size_t length =
        op == Op_PushString ? 8 + size_t{i + 1 < words ? p[1] : 0} : FixedInstructionLength(op);
    // Checked before InstructionText reads the operands.
    if (i + length / 4 > words) RaiseRuntimeError(KernelText("異常な命令が入っています"));
    std::string text = InstructionText(p);
    char address[16];
    // With base 0, word 3 prints as "0000000C:".
    std::snprintf(address, sizeof address, "%08X:", static_cast<uint32_t>(addressBase + i * 4));
    lines.push_back(address + text);
    i += length / 4;
  }
}

}  // namespace lumov
