#include "runtime/vm/code_verifier.h"

#include <algorithm>
#include <cstdio>

#include "runtime/vm/opcodes.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

// What a word of the block is.
enum TWordKind : uint8_t {
  kInside = 0,    // an operand, or not reached by the walk
  kStart = 1,     // the first word of an instruction
  kAbsorbed = 2,  // an Op_Deref kept inside a fused instruction (a jump may land on it)
};

// Calls find the receiver count cells above the top; a count this large is
// never written by the compiler and would only overflow the arithmetic.
constexpr uint32_t kMaxCallCount = 1u << 16;
constexpr int64_t kMaxDepth = 1 << 24;

std::string At(size_t word, const char* what) {
  char offset[16];
  std::snprintf(offset, sizeof offset, "%08X", static_cast<unsigned>(word * 4));
  return std::string(offset) + ": " + what;
}

}  // namespace

std::string VerifyCodeBlock(const uint32_t* code, size_t byteLength, const TCodeFacts& facts) {
  if (byteLength == 0 || byteLength % 4 != 0) return "the block is not a whole number of words";
  const size_t words = byteLength / 4;
  std::vector<uint8_t> kind(words, kInside);
  const uint32_t symbols = static_cast<uint32_t>(SymbolCount());

  // The linear walk the listing and the fusing pass make, with the operands
  // that do not depend on the path.
  size_t w = 0;
  size_t end = 0;
  for (;;) {
    if (w >= words) return At(w, "the block does not end with Op_Halt");
    const uint32_t op = code[w];
    if (op >= kOpcodeCount) return At(w, "unknown instruction");
    // A field by slot is only ever read off this object, which the fused
    // forms guarantee; on its own it could reach a smaller object.
    if (op == Op_SMemberValPtr) return At(w, "a field slot without its object");
    size_t length = FixedInstructionLength(op) / 4;
    if (op == Op_PushString) {
      if (words - w < 2) return At(w, "the text runs past the block's end");
      const uint32_t textBytes = code[w + 1];
      if (textBytes < 4 || textBytes % 4 != 0) return At(w, "a malformed text length");
      length = 2 + textBytes / 4;
    }
    if (length == 0 || length > words - w)
      return At(w, "the instruction runs past the block's end");
    kind[w] = kStart;
    const uint32_t* p = code + w;
    switch (op) {
      case Op_Push:
      case Op_Push_Deref: {
        const uint8_t tag = static_cast<uint8_t>(p[1] & 0xFF);
        const bool linked =
            std::find(facts.linkedValueOffsets.begin(), facts.linkedValueOffsets.end(),
                      static_cast<uint32_t>(w * 4)) != facts.linkedValueOffsets.end();
        if (op == Op_Push_Deref || tag == tvRef) {
          if (tag != tvRef || !linked) return At(w, "a reference that was not linked");
        } else if (tag != tvNull && tag != tvInt && tag != tvFloat) {
          return At(w, "a value of a kind code never holds");
        }
        break;
      }
      case Op_LocalValPtr:
      case Op_LocalValPtr_Deref:
        if (p[1] >= facts.localCount) return At(w, "a local that the method does not have");
        break;
      case Op_PushThis_SMemberValPtr:
      case Op_PushThis_SMemberValPtr_Deref:
        if (p[2] >= facts.fieldCount) return At(w, "a field slot that the class does not have");
        break;
      case Op_DMemberValPtr:
      case Op_DMemberValPtr_Deref:
        if (p[1] >= symbols) return At(w, "an unknown name");
        break;
      case Op_DCall:
        if (p[2] >= symbols) return At(w, "an unknown name");
        break;
      case Op_Constructor:
        if (ClassById(p[2]) == nullptr) return At(w, "an unknown class");
        break;
      case Op_Is:
      case Op_Point:
        if (ClassById(p[1]) == nullptr) return At(w, "an unknown class");
        break;
      default:
        break;
    }
    if (OpcodeFlow(op) == TFlow::Call && p[1] > kMaxCallCount) return At(w, "too many arguments");
    // The absorbed Op_Deref is the last word of a fused read.
    if (op == Op_PushThis_SMemberValPtr_Deref || op == Op_DMemberValPtr_Deref ||
        op == Op_LocalValPtr_Deref || op == Op_ArgValPtr_Deref || op == Op_Push_Deref) {
      if (p[length - 1] == Op_Deref) kind[w + length - 1] = kAbsorbed;
    }
    if (OpcodeFlow(op) == TFlow::Stop) {
      end = w + 1;
      break;
    }
    w += length;
  }

  // The stack depth along every path from the start.
  std::vector<int64_t> depth(end, -1);
  std::vector<size_t> work;
  auto reach = [&](size_t target, int64_t d) -> std::string {
    if (target >= end || kind[target] == kInside) return At(target, "a jump into an instruction");
    if (d > kMaxDepth) return At(target, "the stack grows without bound");
    if (depth[target] < 0) {
      depth[target] = d;
      work.push_back(target);
    } else if (depth[target] != d) {
      return At(target, "paths meet with different stack depths");
    }
    return {};
  };
  if (std::string fault = reach(0, 0); !fault.empty()) return fault;
  while (!work.empty()) {
    const size_t at = work.back();
    work.pop_back();
    const int64_t d = depth[at];
    std::string fault;
    if (kind[at] == kAbsorbed) {
      if (d < 1) return At(at, "the stack runs empty");
      fault = reach(at + 1, d);
      if (!fault.empty()) return fault;
      continue;
    }
    const uint32_t* p = code + at;
    const uint32_t op = *p;
    const TStackEffect use = StackEffect(p);
    const TFlow flow = OpcodeFlow(op);
    if (d < use.need) return At(at, "the stack runs empty");
    if (flow == TFlow::Return || flow == TFlow::Stop) continue;
    size_t length = op == Op_PushString ? 2 + p[1] / 4 : FixedInstructionLength(op) / 4;
    if (IsJumpOpcode(op)) {
      const int32_t offset = static_cast<int32_t>(p[1]);
      if (offset % 4 != 0) return At(at, "a jump between words");
      const int64_t target = static_cast<int64_t>(at) + offset / 4;
      if (target < 0 || target >= static_cast<int64_t>(end))
        return At(at, "a jump out of the block");
      // A conditional jump that keeps its value keeps it on the jump only.
      const int64_t jumpDepth = flow == TFlow::BranchKeeping ? d : d + use.delta;
      fault = reach(static_cast<size_t>(target), jumpDepth);
      if (!fault.empty()) return fault;
      if (flow == TFlow::Jump) continue;
    }
    fault = reach(at + length, d + use.delta);
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace lumov
