// The code verifier on blocks built by hand, one case at each of its bounds:
// the last local, field, name and argument count it accepts and the first
// it refuses, stack depths one short, jumps just inside and just outside,
// and the message (with the offset of the instruction) it gives.
#include "runtime/vm/code_verifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/vm/opcodes.h"
#include "runtime/vm/symbols.h"
#include "runtime/vm/value.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

using TWords = std::vector<uint32_t>;

// One row of the table below. The facts tell the verifier what the words alone cannot show, and
// the message is compared whole, including the offset in front.
struct TVerifierCase {
  const char* name;
  // Built when the case runs: names and classes exist by then.
  std::function<TWords()> block;
  TCodeFacts facts;
  std::string message;  // empty: the block is sound
};

// The words stay in a local while the verifier reads them through a bare pointer. The size is
// passed in bytes, the unit that jump distances and the offsets in messages use too: four words
// are 16.
std::string Verify(const TVerifierCase& c) {
  const TWords words = c.block();
  return VerifyCodeBlock(words.data(), words.size() * 4, c.facts);
}

// Indices run from 0 to n - 1, so Locals(2) accepts local 1 and refuses local 2.
TCodeFacts Locals(uint32_t n) {
  TCodeFacts facts;
  facts.localCount = n;
  return facts;
}
TCodeFacts Fields(uint32_t n) {
  TCodeFacts facts;
  facts.fieldCount = n;
  return facts;
}
// The offset is that of the Op_Push instruction, not of the reference inside it: LinkedAt(0)
// covers a push at the start of the block, whose payload lies at byte 8.
TCodeFacts LinkedAt(uint32_t offset) {
  TCodeFacts facts;
  facts.linkedValueOffsets = {offset};
  return facts;
}

// Ids count up from 0, so the newest is one less than the count. Entering a name first makes sure
// there is one; entering it again adds nothing, so LastSymbol() + 1 stays unknown while the case
// is verified.
uint32_t LastSymbol() {
  InternSymbol("verifierName");
  return static_cast<uint32_t>(SymbolCount() - 1);
}

TEST(CodeVerifier, EachBoundAcceptsItsLastValueAndRefusesTheNextWithItsMessage) {
  // Lives until the end of the test, so classId still belongs to an existing class when its case
  // is verified.
  TTestClass cls("VerifierSubject", {});
  const uint32_t classId = cls.Id();
  // Pushes a receiver but no arguments, whatever the count says; a call needs count + 1 cells.
  // Count 0 therefore passes and 1 runs the stack empty. 65536 also fails on the stack, which
  // shows that the count itself was accepted, while 65537 is refused for its count before the
  // depth matters.
  auto call = [](uint32_t count) {
    return [count] { return TWords{Op_PushThis, Op_SCall, count, 0, Op_Pop, Op_Halt}; };
  };
  const std::vector<TVerifierCase> cases = {
      {"the last local",
       [] {
         return TWords{Op_LocalValPtr, 1, Op_Pop, Op_Halt};
       },
       Locals(2), ""},
      {"one local past the last",
       [] {
         return TWords{Op_LocalValPtr, 2, Op_Pop, Op_Halt};
       },
       Locals(2), "00000000: a local that the method does not have"},
      {"a fused read one local past the last",
       [] {
         // The fused read is three words: opcode, local and a trailing Op_Deref. It begins at the
         // second word, hence offset 4, and the two pops would remove its value and the receiver.
         return TWords{Op_PushThis, Op_LocalValPtr_Deref, 2, Op_Deref, Op_Pop, Op_Pop, Op_Halt};
       },
       Locals(2), "00000004: a local that the method does not have"},
      {"a local in a main program, which has none",
       [] {
         return TWords{Op_LocalValPtr, 0, Op_Pop, Op_Halt};
       },
       Locals(0), "00000000: a local that the method does not have"},
      {"the last field",
       [] {
         // Op_SMemberValPtr is here the second word of the fused instruction, not an instruction
         // of its own, so one cell is pushed and one popped.
         return TWords{Op_PushThis_SMemberValPtr, Op_SMemberValPtr, 2, Op_Pop, Op_Halt};
       },
       Fields(3), ""},
      {"one field past the last",
       [] {
         return TWords{Op_PushThis_SMemberValPtr, Op_SMemberValPtr, 3, Op_Pop, Op_Halt};
       },
       Fields(3), "00000000: a field slot that the class does not have"},
      {"a field slot without its object",
       [] {
         // Slot 0 is within Fields(3), so what is refused is the form: the slot instruction stands
         // alone instead of inside the fused one, even though an object is on the stack.
         return TWords{Op_PushThis, Op_SMemberValPtr, 0, Op_Pop, Op_Halt};
       },
       Fields(3), "00000004: a field slot without its object"},
      {"the last name",
       [] { return TWords{Op_PushThis, Op_DMemberValPtr, LastSymbol(), 0, Op_Pop, Op_Halt}; },
       {},
       ""},
      {"one name past the last",
       [] { return TWords{Op_PushThis, Op_DMemberValPtr, LastSymbol() + 1, 0, Op_Pop, Op_Halt}; },
       {},
       "00000004: an unknown name"},
      {"a call of one name past the last",
       [] { return TWords{Op_PushThis, Op_DCall, 0, LastSymbol() + 1, 0, Op_Pop, Op_Halt}; },
       {},
       "00000004: an unknown name"},
      {"a known class",
       [classId] {
         return TWords{Op_PushThis, Op_Is, classId, Op_Pop, Op_Halt};
       },
       {},
       ""},
      {"class id 0, which no class has",
       [] {
         return TWords{Op_PushThis, Op_Is, 0, Op_Pop, Op_Halt};
       },
       {},
       "00000004: an unknown class"},
      {"a call with its receiver only", call(0), {}, ""},
      {"a call one argument short", call(1), {}, "00000004: the stack runs empty"},
      {"a call of the most arguments, short of them",
       call(1u << 16),
       {},
       "00000004: the stack runs empty"},
      {"a call of one argument more than the most",
       call((1u << 16) + 1),
       {},
       "00000004: too many arguments"},
      {"a pop of an empty stack",
       [] {
         return TWords{Op_Pop, Op_Halt};
       },
       {},
       "00000000: the stack runs empty"},
      {"an operator with one operand",
       [] {
         return TWords{Op_PushThis, Op_Add, Op_Pop, Op_Halt};
       },
       {},
       "00000004: the stack runs empty"},
      {"an operator with two operands",
       [] {
         // The depth goes 2, then 1 after Op_Add, then 0 after Op_Pop.
         return TWords{Op_PushThis, Op_PushThis, Op_Add, Op_Pop, Op_Halt};
       },
       {},
       ""},
      {"the end of a loop over three cells, not four",
       [] {
         // Op_ClearForIn is the fourth word, at byte 12, which the message prints in hexadecimal
         // as 0000000C.
         return TWords{Op_PushThis, Op_PushThis, Op_PushThis, Op_ClearForIn, Op_Halt};
       },
       {},
       "0000000C: the stack runs empty"},
      {"a return of nothing",
       [] {
         // Op_Ret takes its result from the stack, so a method has to push one first.
         return TWords{Op_Ret, Op_Halt};
       },
       {},
       "00000000: the stack runs empty"},
      {"a jump to the next instruction",
       [] {
         // Distances are in bytes from the jump's own opcode. The jump takes two words, so 8 leads
         // to Op_Halt.
         return TWords{Op_Jump, 8, Op_Halt};
       },
       {},
       ""},
      {"a jump onto its own operand",
       [] {
         // Unlike the jumps out of the block, this one is reported at the target, byte 4, not at
         // the jump.
         return TWords{Op_Jump, 4, Op_Halt};
       },
       {},
       "00000004: a jump into an instruction"},
      {"a jump past Op_Halt",
       [] {
         // The block is 12 bytes long, so 12 is the first offset outside it and 8 the last that
         // holds a word.
         return TWords{Op_Jump, 12, Op_Halt};
       },
       {},
       "00000000: a jump out of the block"},
      {"a jump before the block",
       [] {
         // The distance is stored unsigned but has to be read as signed, since loops jump
         // backwards.
         return TWords{Op_Jump, static_cast<uint32_t>(-4), Op_Halt};
       },
       {},
       "00000000: a jump out of the block"},
      {"a jump between words",
       [] {
         // Byte 6 is inside the block, so only the alignment is wrong.
         return TWords{Op_Jump, 6, Op_Halt};
       },
       {},
       "00000000: a jump between words"},
      // Op_Jump_And keeps the tested value on the jump: both paths reach the
      // Op_Pop with one cell. Op_JumpZero drops it: the paths disagree.
      {"a jump that keeps its value",
       [] { return TWords{Op_PushThis, Op_Jump_And, 12, Op_PushThis, Op_Pop, Op_Halt}; },
       {},
       ""},
      {"a jump that drops its value, meeting a path that keeps one",
       [] { return TWords{Op_PushThis, Op_JumpZero, 12, Op_PushThis, Op_Pop, Op_Halt}; },
       {},
       "00000010: paths meet with different stack depths"},
      {"a block without Op_Halt",
       [] {
         // Both instructions are sound; the offset is the block's size, where the next instruction
         // would begin.
         return TWords{Op_PushThis, Op_Pop};
       },
       {},
       "00000008: the block does not end with Op_Halt"},
      {"the first number past the opcodes",
       [] {
         return TWords{kOpcodeCount, Op_Halt};
       },
       {},
       "00000000: unknown instruction"},
      {"an instruction cut off by the block's end",
       [] {
         // A push is three words: opcode, kind and payload. The payload is missing here.
         return TWords{Op_Push, tvInt};
       },
       {},
       "00000000: the instruction runs past the block's end"},
      {"a text length that is no whole number of words",
       [] {
         // The length is counted in bytes and has to be a multiple of four, so that the next
         // instruction starts on a word.
         return TWords{Op_PushString, 3, 0, Op_Pop, Op_Halt};
       },
       {},
       "00000000: a malformed text length"},
      {"an integer constant",
       [] {
         return TWords{Op_Push, tvInt, 7, Op_Pop, Op_Halt};
       },
       {},
       ""},
      {"a reference that was linked",
       [] {
         // The payload is 0 in this case and in the next, with the same words; only the offset
         // listed in the facts makes the reference acceptable.
         return TWords{Op_Push, tvRef, 0, Op_Pop, Op_Halt};
       },
       LinkedAt(0), ""},
      {"a reference that was not linked",
       [] {
         return TWords{Op_Push, tvRef, 0, Op_Pop, Op_Halt};
       },
       {},
       "00000000: a reference that was not linked"},
      {"an object constant, which code never holds",
       [] {
         return TWords{Op_Push, tvObject, 0, Op_Pop, Op_Halt};
       },
       {},
       "00000000: a value of a kind code never holds"},
  };
  for (const TVerifierCase& c : cases) EXPECT_EQ(Verify(c), c.message) << c.name;
  // An empty vector may give a null pointer, so the size has to be refused before any word is
  // read. This message carries no offset.
  const TWords none;
  EXPECT_EQ(VerifyCodeBlock(none.data(), 0, {}), "the block is not a whole number of words");
}

}  // namespace
}  // namespace lumov::testing
