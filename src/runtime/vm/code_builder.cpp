/*
 * Appends instruction words to one vector, with chained calls for straight code. A forward jump is
 * written with offset 0 and its position kept until PatchHere fills it in.
 */
#include "runtime/vm/code_builder.h"

#include <cstring>

namespace lumov {

TCodeBuilder& TCodeBuilder::Op(TOpcode op, std::initializer_list<uint32_t> operands) {
  words_.push_back(op);
  words_.insert(words_.end(), operands.begin(), operands.end());
  return *this;
}

TCodeBuilder& TCodeBuilder::Push(const TValue& v) {
  uint32_t w[2];
  std::memcpy(w, &v, sizeof v);
  return Op(Op_Push, {w[0], w[1]});
}

TCodeBuilder& TCodeBuilder::PushString(std::string_view text) {
  uint32_t length = InlineTextLength(text.size());
  words_.push_back(Op_PushString);
  words_.push_back(length);
  size_t at = words_.size();
  // The resize fills with zeros, which pads the text's last word.
  words_.resize(at + length / 4, 0);
  std::memcpy(&words_[at], text.data(), text.size());
  return *this;
}

TCodeBuilder& TCodeBuilder::JumpTo(TOpcode op, uint32_t target) {
  uint32_t at = Position();
  return Op(op, {static_cast<uint32_t>(static_cast<int32_t>(target - at))});
}

uint32_t TCodeBuilder::ForwardJump(TOpcode op) {
  uint32_t at = Position();
  Op(op, {0});
  return at;
}

// Offsets count from the jump's own opcode: a jump at 8 patched at 20 stores 12 in word 3.
void TCodeBuilder::PatchHere(uint32_t jumpAt) {
  words_[jumpAt / 4 + 1] = Position() - jumpAt;
}

}  // namespace lumov
