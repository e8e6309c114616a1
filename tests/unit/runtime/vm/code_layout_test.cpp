/*
 * Checks code blocks made of 32-bit words in three respects: the lengths and jump distances the
 * builder produces, the fusing of common instruction sequences into one opcode, and the text
 * listing. Blocks come from TCodeBuilder or are written out as raw words, then go to FuseBlock or
 * ListCode with their size in bytes. Positions and distances are in bytes too, while the vectors
 * are indexed by word, hence the divisions by 4. Fusing comes before listing and is done once per
 * block, since a second pass can reject what the first one wrote.
 */
#include <gtest/gtest.h>

#include "runtime/vm/catalogue.h"
#include "runtime/vm/code_builder.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/runtime_error.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

std::vector<std::string> Listing(const std::vector<uint32_t>& words) {
  std::vector<std::string> lines;
  ListCode(words.data(), words.size() * 4, lines);
  return lines;
}

// An empty result means that no error was raised.
std::string FuseError(std::vector<uint32_t> words) {
  try {
    FuseBlock(words.data(), words.size() * 4);
  } catch (const ERuntimeError& e) {
    return e.Message();
  }
  return "";
}

TEST(Opcodes, NamesAndLengths) {
  EXPECT_STREQ(OpcodeName(0), "Op_Pop");
  EXPECT_STREQ(OpcodeName(13), "Op_Push_Deref");
  EXPECT_STREQ(OpcodeName(48), "Op_Halt");
  // 48 is the last opcode, so 49 and -1 are the nearest numbers outside the range.
  EXPECT_STREQ(OpcodeName(49), "Invalid Code");
  EXPECT_STREQ(OpcodeName(-1), "Invalid Code");

  // The lengths fit 8 fixed bytes plus the text and one more byte, rounded up to whole words: 8 +
  // 4 for up to three characters, 8 + 8 for four.
  for (auto [text, bytes] : {std::pair{"", 12u}, {"abc", 12u}, {"abcd", 16u}}) {
    TCodeBuilder b;
    b.PushString(text);
    EXPECT_EQ(b.Position(), bytes) << text;
    EXPECT_EQ(InstructionLength(b.Words().data()), bytes);
  }
  uint32_t dcall[] = {Op_DCall, 0, 0, 0};
  EXPECT_EQ(InstructionLength(dcall), 16u);
}

TEST(Fusing, LocalCopyFusesInPlaceAndListsFourLines) {
  // x = y; with x and y locals 0 and 1.
  TCodeBuilder b;
  b.Op(Op_LocalValPtr, {0}).Op(Op_LocalValPtr, {1}).Op(Op_Deref).Op(Op_Subst).Op(Op_Pop);
  // Two instructions with an operand take 8 bytes each and three without take 4 each: 16 + 12 =
  // 28.
  EXPECT_EQ(b.Position(), 28u);
  b.Op(Op_Halt);
  std::vector<uint32_t> code = b.Take();
  FuseBlock(code.data(), code.size() * 4);
  EXPECT_EQ(code[0], Op_LocalValPtr);
  // Only the opcode word is overwritten and no word moves, so offsets and jump distances stay
  // valid. The first LocalValPtr is left alone because no Deref follows it.
  EXPECT_EQ(code[2], Op_LocalValPtr_Deref);
  EXPECT_EQ(code[4], Op_Deref);  // absorbed, still in place
  // The fused instruction at 08 is 12 bytes long, its own 8 plus the absorbed Deref, so the next
  // line is at hexadecimal 14.
  std::vector<std::string> expected = {"00000000:LocalValPtr 0", "00000008:LocalValPtr_Deref 1",
                                       "00000014:Subst", "00000018:Pop"};
  EXPECT_EQ(Listing(code), expected);

  // A second pass meets the fused opcode and refuses it.
  EXPECT_EQ(FuseError(code), CatalogueText("Invalid Instruction") + "11");
}

TEST(Fusing, EveryPairAndTheInstructionsThatStayAlone) {
  // The numbers after the arrows are the fused opcodes. Each instruction keeps its place, which
  // gives the word indexes checked below: the first group takes 1 + 2 + 1 words, so the second
  // starts at 4 and the third at 7.
  TCodeBuilder b;
  b.Op(Op_PushThis).Op(Op_SMemberValPtr, {2}).Op(Op_Deref);  // -> 9
  b.Op(Op_PushThis).Op(Op_SMemberValPtr, {1});               // -> 8
  b.Op(Op_PushThis).Op(Op_Pop);                              // stays
  b.Op(Op_DMemberValPtr, {5, 0}).Op(Op_Deref);               // -> 10
  b.Op(Op_ArgValPtr, {0}).Op(Op_Deref);                      // -> 12
  b.Push(IntValue(1)).Op(Op_Deref);                          // -> 13
  b.PushString("x").Op(Op_Deref).Op(Op_Halt);                // stays
  std::vector<uint32_t> code = b.Take();
  FuseBlock(code.data(), code.size() * 4);
  // The three-part form wins when a Deref follows; taking the pair first would have left that
  // Deref on its own.
  EXPECT_EQ(code[0], Op_PushThis_SMemberValPtr_Deref);
  EXPECT_EQ(code[4], Op_PushThis_SMemberValPtr);
  EXPECT_EQ(code[7], Op_PushThis);
  EXPECT_EQ(code[9], Op_DMemberValPtr_Deref);
  EXPECT_EQ(code[13], Op_ArgValPtr_Deref);
  EXPECT_EQ(code[16], Op_Push_Deref);
  EXPECT_EQ(code[20], Op_PushString);
  EXPECT_EQ(code[23], Op_Deref);

  // Only 8 to 10 left: a block holding those alone passes unchanged.
  std::vector<uint32_t> fusedOnly = {Op_PushThis_SMemberValPtr,
                                     Op_SMemberValPtr,
                                     1,
                                     Op_DMemberValPtr_Deref,
                                     5,
                                     0,
                                     Op_Deref,
                                     Op_Halt};
  std::vector<uint32_t> before = fusedOnly;
  EXPECT_EQ(FuseError(fusedOnly), "");
  EXPECT_EQ(fusedOnly, before);

  EXPECT_EQ(FuseError({Op_Push_Deref, 4, 0, Op_Deref, Op_Halt}),
            CatalogueText("Invalid Instruction") + "13");
  // The error shows the opcode as a signed byte, so 0xFF reads as -1.
  EXPECT_EQ(FuseError({0xFF, Op_Halt}), CatalogueText("Invalid Instruction") + "-1");
  EXPECT_EQ(FuseError({49, Op_Halt}), CatalogueText("Invalid Instruction") + "49");
}

TEST(CodeListing, InstructionTexts) {
  TTestClass cls("Foo", {});
  int32_t m = InternSymbol("move");
  int32_t f = InternSymbol("speed");
  auto* native = cls.AddMethod<TNativeFunction>(InternSymbol("native_add"));
  TCodeBuilder b;
  uint32_t top = b.Position();
  b.Push(NullValue()).PushInt(-3).PushFloat(0.5f).PushString("hi");
  b.Op(Op_DMemberValPtr, {uint32_t(f), 0}).Op(Op_DCall, {2, uint32_t(m), 0});
  b.Op(Op_SCall, {1, 7}).Op(Op_NativeCall, {0, native->Handle()});
  b.Op(Op_Constructor, {1, cls.Id()}).Op(Op_Is, {cls.Id()});
  // The distance is not known yet. The returned position is that of the jump itself, and PatchHere
  // uses it later to fill in the operand.
  uint32_t exit = b.ForwardJump(Op_JumpZero);
  b.JumpTo(Op_Jump, top);
  // Distances count from the start of the jump: JumpZero at hexadecimal 78 reaches 88, which is
  // 16, and the Jump at 80 goes back to 0, which is -128.
  b.PatchHere(exit);
  b.Op(Op_InitForIn).Op(Op_DoForIn, {8}).Op(Op_ClearForIn).Op(Op_Point, {cls.Id(), 42, 0});
  // Halt ends the listing and gets no line, so the Pop behind it must not appear.
  b.Op(Op_Ret).Op(Op_Halt).Op(Op_Pop);
  std::string foo = cls.ClassText();
  std::vector<std::string> expected = {"00000000:Push null",
                                       "0000000C:Push -3",
                                       "00000018:Push 0.5",
                                       "00000024:PushString hi",
                                       "00000030:DMemberValPtr speed",
                                       "0000003C:DCall 2,move",
                                       "0000004C:SCall 1,7",
                                       "00000058:NativeCall 0,native_add",
                                       "00000064:Constructor 1," + foo,
                                       "00000070:Is " + foo,
                                       "00000078:JumpZero16",
                                       "00000080:Jump-128",
                                       "00000088:InitForin",
                                       "0000008C:DoForin8",
                                       "00000094:ClearForin",
                                       "00000098:Point Foo/42",
                                       "000000A8:Ret"};
  EXPECT_EQ(Listing(b.Words()), expected);
}

TEST(CodeListing, UnknownOpcodeRaisesAfterTheLinesBefore) {
  std::vector<uint32_t> code = {Op_Pop, 77, Op_Halt};
  // Declared outside the try block and filled as the listing goes, so the lines made before the
  // error can still be checked.
  std::vector<std::string> lines;
  try {
    ListCode(code.data(), code.size() * 4, lines);
    FAIL() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_EQ(e.Message(), KernelText("異常な命令が入っています"));
  }
  EXPECT_EQ(lines, std::vector<std::string>{"00000000:Pop"});
}

TEST(CodeLayout, WhileLoopJumpsBackByItsLength) {
  // while (c) S: Top: c; JumpZero End; S; Jump Top; End:
  TCodeBuilder b;
  uint32_t top = b.Position();
  b.Op(Op_LocalValPtr_Deref, {0});
  uint32_t exit = b.ForwardJump(Op_JumpZero);
  b.Op(Op_LocalValPtr, {0}).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  uint32_t jumpAt = b.Position();
  b.JumpTo(Op_Jump, top);
  b.PatchHere(exit);
  const auto& w = b.Words();
  // The operand is the word after the opcode. Going back to the top makes it negative.
  EXPECT_EQ(static_cast<int32_t>(w[jumpAt / 4 + 1]), -static_cast<int32_t>(jumpAt - top));
  // The exit lands just behind the closing Jump; landing on it would run the loop again.
  EXPECT_EQ(w[exit / 4 + 1], b.Position() - exit);
}

}  // namespace
}  // namespace lumov::testing
