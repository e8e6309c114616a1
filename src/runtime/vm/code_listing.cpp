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

std::string ClassIdentity(uint32_t classId) {
  TScriptClass* cls = ClassById(classId);
  return cls ? cls->ClassText() : "?@0";
}

std::string FunctionName(uint32_t handle) {
  TFunction* f = FunctionFromHandle(handle);
  return f ? f->GetName() : "?";
}

std::string InlineValueText(const uint32_t* operand) {
  TValue v;
  std::memcpy(&v, operand, sizeof v);
  return ValueToText(v);
}

std::string Decimal(uint32_t word) {
  return std::to_string(static_cast<int32_t>(word));
}

}  // namespace

void ListCode(const uint32_t* block, size_t byteLength, std::vector<std::string>& lines,
              uint32_t addressBase) {
  size_t words = byteLength / 4;
  size_t i = 0;
  while (i < words) {
    const uint32_t* p = block + i;
    uint32_t op = *p;
    if (op >= kOpcodeCount) RaiseRuntimeError(KernelText("異常な命令が入っています"));
    if (op == Op_Halt) return;
    size_t length =
        op == Op_PushString ? 8 + size_t{i + 1 < words ? p[1] : 0} : FixedInstructionLength(op);
    if (i + length / 4 > words) RaiseRuntimeError(KernelText("異常な命令が入っています"));
    std::string text;
    switch (op) {
      case Op_Push:
        text = "Push " + InlineValueText(p + 1);
        break;
      case Op_PushString: {
        const char* s = reinterpret_cast<const char*>(p + 2);
        text = "PushString " + std::string(s, strnlen(s, p[1]));
        break;
      }
      case Op_SMemberValPtr:
        text = "SMemberValPtr " + Decimal(p[1]);
        break;
      case Op_DMemberValPtr:
        text = "DMemberValPtr " + SymbolName(static_cast<int32_t>(p[1]));
        break;
      case Op_LocalValPtr:
        text = "LocalValPtr " + Decimal(p[1]);
        break;
      case Op_ArgValPtr:
        text = "ArgValPtr " + Decimal(p[1]);
        break;
      case Op_PushThis_SMemberValPtr:
      case Op_PushThis_SMemberValPtr_Deref:
        text = "PushThis_SMemberValPtr " + Decimal(p[2]);
        break;
      case Op_DMemberValPtr_Deref:
        text = "DMemberValPtr_Deref " + Decimal(p[1]);
        break;
      case Op_LocalValPtr_Deref:
        text = "LocalValPtr_Deref " + Decimal(p[1]);
        break;
      case Op_ArgValPtr_Deref:
        text = "ArgValPtr_Deref " + Decimal(p[1]);
        break;
      case Op_Push_Deref:
        text = "Push_Deref " + InlineValueText(p + 1);
        break;
      case Op_DCall:
        text = "DCall " + Decimal(p[1]) + "," + SymbolName(static_cast<int32_t>(p[2]));
        break;
      case Op_SCall:
        text = "SCall " + Decimal(p[1]) + "," + Decimal(p[2]);
        break;
      case Op_SuperCall:
        text = "SuperCall " + Decimal(p[1]) + "," + FunctionName(p[2]);
        break;
      case Op_NativeCall:
        text = "NativeCall " + Decimal(p[1]) + "," + FunctionName(p[2]);
        break;
      case Op_Constructor:
        text = "Constructor " + Decimal(p[1]) + "," + ClassIdentity(p[2]);
        break;
      case Op_Is:
        text = "Is " + ClassIdentity(p[1]);
        break;
      case Op_Jump:
      case Op_JumpZero:
      case Op_Jump_And:
      case Op_Jump_Or:
      case Op_DoForIn: {
        static const char* const names[] = {"Jump", "JumpZero", "Jump_And", "Jump_Or"};
        const char* name = op == Op_DoForIn ? "DoForin" : names[op - Op_Jump];
        text = name + Decimal(p[1]);
        break;
      }
      case Op_InitForIn:
        text = "InitForin";
        break;
      case Op_ClearForIn:
        text = "ClearForin";
        break;
      case Op_Point: {
        TScriptClass* cls = ClassById(p[1]);
        text = "Point " + (cls ? cls->ClassName() : std::string()) + "/" + Decimal(p[2]);
        break;
      }
      default:
        // The plain instructions: the name without its "Op_" prefix.
        text = OpcodeName(static_cast<int32_t>(op)) + 3;
        break;
    }
    char address[16];
    std::snprintf(address, sizeof address, "%08X:", static_cast<uint32_t>(addressBase + i * 4));
    lines.push_back(address + text);
    i += length / 4;
  }
}

}  // namespace lumov
