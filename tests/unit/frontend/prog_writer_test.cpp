/*
 * Drives the program writer by hand and checks what comes out: code words, symbol records, source
 * positions and their saved form. Offsets count bytes, while Code() is indexed in 32-bit words, so
 * byte 16 is word 4. The writer collects everything first; Close then hands over the finished info
 * that the checks read.
 */
#include "frontend/prog_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/vm/host_objects.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"

namespace lumov::testing {
namespace {

// Its two names differ, so a position text shows which one it was built from: DottedName, not the
// constructor's "Foo".
class TNamedClass : public TScriptClass {
 public:
  TNamedClass() : TScriptClass("Foo") {}
  std::string DottedName() const override { return "project.classes.Foo"; }
};

TEST(ProgWriter, GrowsByDoublingOnlyPastItsCapacity) {
  TProgWriter w(nullptr);
  for (int i = 0; i < 64; ++i) w.WritePop();  // 256 bytes
  EXPECT_EQ(w.Size(), 256u);
  EXPECT_EQ(w.Capacity(), 256u);
  // Exactly full, the buffer stayed at 256 bytes; the 65th four-byte word is the first that does
  // not fit.
  w.WriteOp(Op_Halt);  // bytes 257..260
  EXPECT_EQ(w.Capacity(), 512u);
  auto info = w.Close();
  EXPECT_EQ(info->ByteLength(), 260u);
  EXPECT_EQ(info->Code()[64], Op_Halt);
}

TEST(ProgWriter, RewritingAJumpInPlaceKeepsTheEnd) {
  TProgWriter w(nullptr);
  uint32_t at = w.GetPosition();
  // The distance is not known yet, so 0 holds its place. The jump takes two words, opcode and
  // distance: 8 bytes, and the two pops bring the end to 16.
  w.WriteJump(Op_JumpZero, 0);
  w.WritePop();
  w.WritePop();
  uint32_t end = w.GetPosition();
  // Writing here replaces the same two words and leaves the pops alone. The distance counts from
  // the jump's own start, 16 - 0 = 16, and ToEnd then brings the position from 8 back to 16.
  w.SetPosition(at);
  w.WriteJump(Op_JumpZero, static_cast<int32_t>(end - at));
  w.ToEnd();
  EXPECT_EQ(w.GetPosition(), end);
  auto info = w.Close();
  EXPECT_EQ(info->Code()[1], 16u);
  EXPECT_EQ(info->ByteLength(), 16u);
}

TEST(ProgWriter, SymbolRecordsGroupByKindAndText) {
  TProgWriter w(nullptr);
  w.WriteDCall("move", 0);
  w.WritePushInt(1);
  w.WriteDCall("move", 2);
  // The same text as the calls but another kind, so it gets a record of its own.
  w.WriteDMemberValPtr("move");
  w.WritePush(NullValue(), "$score");
  auto info = w.Close();
  const auto& s = info->Symbols();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].kind, uint32_t{Op_DCall});
  // The first call fills bytes 0 to 15 and the push 16 to 27, so the second call starts at 28 and
  // joins the first one's record.
  EXPECT_EQ(s[0].offsets, (std::vector<uint32_t>{0, 28}));
  EXPECT_EQ(s[1].kind, uint32_t{Op_Push});  // the constant's empty text
  EXPECT_EQ(s[1].text, "");
  EXPECT_EQ(s[2].kind, uint32_t{Op_DMemberValPtr});
  EXPECT_EQ(s[3].text, "$score");
  std::vector<std::string> dump;
  info->Dump(dump);
  // The dump goes record by record with one line per offset, which puts address 28 before 16.
  EXPECT_EQ(dump[0], "op=Op_DCall ,addr=0 ,info=move");
  EXPECT_EQ(dump[1], "op=Op_DCall ,addr=28 ,info=move");
  EXPECT_EQ(dump[2], "op=Op_Push ,addr=16 ,info=");
}

TEST(ProgWriter, ObjectValuesCannotBePushed) {
  TProgWriter w(nullptr);
  TValue object{tvObject, {0, 0, 0}, 16};
  EXPECT_THROW(w.WritePush(object), ERuntimeError);
}

TEST(CompiledInfo, SourcePositionTakesTheLastRecordStrictlyBelow) {
  TNamedClass cls;
  TProgWriter w(&cls);
  // Points take no room in the code: the first pop still starts at 0, and the second point lands
  // at 4.
  w.WritePoint(5);  // at 0
  w.WritePop();
  w.WritePoint(17);  // at 4
  w.WritePop();
  w.WriteOp(Op_Halt);
  auto info = w.Close();
  const uint32_t* code = info->Code();
  EXPECT_EQ(info->SourcePosition(code), "none");  // nothing strictly below offset 0
  EXPECT_EQ(info->SourcePosition(code + 1),
            "project.classes.Foo,5");  // its own record is not below
  EXPECT_EQ(info->SourcePosition(code + 2), "project.classes.Foo,17");
  // The text needs the owner's name, so without an owner even a recorded position reads "none".
  info->SetOwner(nullptr);
  EXPECT_EQ(info->SourcePosition(code + 2), "none");
}

TEST(CompiledInfo, SavedSectionsReadBackAndMalformedOnesAreRefused) {
  TNamedClass cls;
  TProgWriter w(&cls);
  w.WritePoint(3);
  w.WriteDCall("go", 1);
  w.WritePushString("text");
  w.WriteOp(Op_Halt);
  auto info = w.Close();
  std::string bytes;
  info->SaveTo(bytes);
  size_t pos = 0;
  auto back = TCompiledInfo::LoadFrom(bytes, pos);
  EXPECT_EQ(pos, bytes.size());
  EXPECT_EQ(back->ByteLength(), info->ByteLength());
  EXPECT_EQ(std::memcmp(back->Code(), info->Code(), info->ByteLength()), 0);
  ASSERT_EQ(back->Symbols().size(), 1u);
  EXPECT_EQ(back->Symbols()[0].text, "go");
  ASSERT_EQ(back->Positions().size(), 1u);
  EXPECT_EQ(back->Positions()[0].text, "3");

  // Every truncation is refused, never read past the end.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // LoadFrom moves the position it is given, so each attempt needs a fresh 0. A cut of 0 covers
    // empty input.
    size_t p = 0;
    EXPECT_THROW(TCompiledInfo::LoadFrom(bytes.substr(0, cut), p), ERuntimeError) << cut;
  }
  // A symbol offset outside the code is refused.
  std::string forged = bytes;
  forged[4 + 4 + 4 + 3 + 4] = 100;  // the first offset of the first element
  size_t p = 0;
  EXPECT_THROW(TCompiledInfo::LoadFrom(forged, p), ERuntimeError);
}

}  // namespace
}  // namespace lumov::testing
