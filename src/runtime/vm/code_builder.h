// Lays out code blocks by hand: used by tests, benchmarks and tools that need
// code without the compiler.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/vm/opcodes.h"
#include "runtime/vm/value.h"

namespace lumov {

class TCodeBuilder {
 public:
  // Byte offset of the next instruction.
  uint32_t Position() const { return static_cast<uint32_t>(words_.size() * 4); }

  // An instruction with its operand words.
  TCodeBuilder& Op(TOpcode op, std::initializer_list<uint32_t> operands = {});
  TCodeBuilder& Push(const TValue& v);
  TCodeBuilder& PushInt(int32_t i) { return Push(IntValue(i)); }
  TCodeBuilder& PushFloat(float f) { return Push(FloatValue(f)); }
  TCodeBuilder& PushString(std::string_view text);

  // A jump-type instruction (Op_Jump, Op_JumpZero, Op_Jump_And, Op_Jump_Or,
  // Op_DoForIn) to a known position, or with offset 0 to be patched.
  TCodeBuilder& JumpTo(TOpcode op, uint32_t target);
  uint32_t ForwardJump(TOpcode op);
  // Points the jump at position jumpAt to the current position.
  void PatchHere(uint32_t jumpAt);

  // The finished words (an Op_Halt is not added for you).
  const std::vector<uint32_t>& Words() const { return words_; }
  std::vector<uint32_t> Take() { return std::move(words_); }

 private:
  std::vector<uint32_t> words_;
};

}  // namespace lumov
