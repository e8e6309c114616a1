// The fusing pass: one forward scan that merges an instruction pushing a
// reference with the Op_Deref after it. The absorbed words stay in place, so no
// address in the block moves and a jump onto an absorbed Op_Deref still runs it.
#include "runtime/vm/catalogue.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {

void FuseBlock(uint32_t* block, size_t byteLength) {
  size_t words = byteLength / 4;
  size_t i = 0;
  auto wordAt = [&](size_t k) -> uint32_t { return k < words ? block[k] : Op_Halt; };
  while (i < words) {
    uint32_t op = block[i];
    switch (op) {
      case Op_Push:
        if (wordAt(i + 3) == Op_Deref) {
          block[i] = Op_Push_Deref;
          i += 4;
        } else {
          i += 3;
        }
        break;
      case Op_PushThis:
        if (wordAt(i + 1) == Op_SMemberValPtr) {
          block[i] = Op_PushThis_SMemberValPtr;
          if (wordAt(i + 3) == Op_Deref) {
            block[i] = Op_PushThis_SMemberValPtr_Deref;
            i += 4;
          } else {
            i += 3;
          }
        } else {
          i += 1;
        }
        break;
      case Op_DMemberValPtr:
        if (wordAt(i + 3) == Op_Deref) {
          block[i] = Op_DMemberValPtr_Deref;
          i += 4;
        } else {
          i += 3;
        }
        break;
      case Op_LocalValPtr:
      case Op_ArgValPtr:
        if (wordAt(i + 2) == Op_Deref) {
          block[i] = op == Op_LocalValPtr ? Op_LocalValPtr_Deref : Op_ArgValPtr_Deref;
          i += 3;
        } else {
          i += 2;
        }
        break;
      case Op_Halt:
        return;
      case Op_LocalValPtr_Deref:
      case Op_ArgValPtr_Deref:
      case Op_Push_Deref:
        RaiseRuntimeError(CatalogueText("Invalid Instruction") +
                          std::to_string(static_cast<int8_t>(op & 0xFF)));
      default:
        if (op >= kOpcodeCount) {
          RaiseRuntimeError(CatalogueText("Invalid Instruction") +
                            std::to_string(static_cast<int8_t>(op & 0xFF)));
        }
        if (op == Op_PushString) {
          // The length word says how far the text goes (at least one word).
          size_t textBytes = i + 1 < words ? size_t{block[i + 1]} : 0;
          i += 2 + (textBytes + 3) / 4;
        } else {
          i += OpcodeWords(op);
        }
        break;
    }
  }
}

}  // namespace lumov
